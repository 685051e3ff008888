#include "ads/AdsManager.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/MobileAds.h"
#include "engine/ui/Ui.h"
#include "menus/MenuManager.h"
#include "menus/ParentalGate.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct MenuScreen {
    const char* name;
    int width, height;
};

class MainMenuOnScreen : public testing::TestWithParam<MenuScreen> {};

// Every button of the main menu is wholly on screen and clear of the others, from a 9:21 phone
// to a 3:4 tablet and a square window.
TEST_P(MainMenuOnScreen, ButtonsStayOnScreenAndApart) {
    const MenuScreen& c = GetParam();
    WorldConfig config = TestConfig();
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestWorld app(config);
    World& world = app.world;
    StartApp(world, "MainScene");
    app.Run(60);
    const std::vector<std::string> paths = {"MainMenu/PlayButton",
                                            "MainMenu/MoreGames",
                                            "MainMenu/BottomBar/SoundButton",
                                            "MainMenu/BottomBar/RateButton",
                                            "MainMenu/BottomBar/LeaderboardButton",
                                            "MainMenu/BottomBar/PrivacyPolicyButton"};
    std::vector<Rect> rects;
    for (const std::string& path : paths) {
        SceneObject* object = world.Find("Canvas/" + path);
        ASSERT_NE(object, nullptr) << path;
        const Rect r = object->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(c.width) &&
                    r.y + r.height <= static_cast<float>(c.height))
            << path << " leaves the screen";
        rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &a = rects[i], &b = rects[j];
            EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                         b.y < a.y + a.height)
                << paths[i] << " overlaps " << paths[j];
        }
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, MainMenuOnScreen,
    testing::Values(MenuScreen{"Phone9by16", 720, 1280}, MenuScreen{"Phone9by21", 1080, 2520},
                    MenuScreen{"Tablet3by4", 1536, 2048}, MenuScreen{"Square", 700, 700},
                    MenuScreen{"Landscape", 1280, 720}, MenuScreen{"LandscapeTablet", 2048, 1536},
                    MenuScreen{"LandscapePhone21by9", 2520, 1080}, MenuScreen{"SmallPhone", 360, 640}),
    [](const auto& info) { return std::string(info.param.name); });

// Every button of the menu's popups lies on screen below the band a top banner takes, so no tap
// meant for one lands on the ad; the dim backing a popup closes by is left out.
void ButtonsBelowTheBanner(SceneObject& object, const MenuScreen& c, const std::string& path, float banner) {
    if (object.ActiveSelf() && object.GetComponent<Button>()) {
        const Rect r = object.GetComponent<RectTransform>()->ScreenRect();
        // A scrolling row's apps run on past the sides; the row brings them in.
        const bool inRow = path.find("/Content") != std::string::npos;
        EXPECT_TRUE((inRow || (r.x >= 0 && r.x + r.width <= static_cast<float>(c.width))) && r.y >= banner &&
                    r.y + r.height <= static_cast<float>(c.height))
            << path << " at y " << r.y << " is off the screen or under the banner's " << banner << " pixels";
    }
    for (int i = 0; i < object.ChildCount(); ++i)
        ButtonsBelowTheBanner(*object.GetChild(i), c, path + "/" + object.GetChild(i)->name, banner);
}

TEST_P(MainMenuOnScreen, PopupButtonsStayBelowTheBanner) {
    const MenuScreen& c = GetParam();
    WorldConfig config = TestConfig();
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestWorld app(config);
    World& world = app.world;
    StartApp(world, "MainScene");
    AdsManager::Instance(world)->Initialize();
    app.Run(90);
    ASSERT_NE(world.Ads().VisibleBanner(), nullptr);
    world.Find("Canvas/MainMenu/BottomBar/LeaderboardButton")->GetComponent<Button>()->Invoke();
    app.RunSeconds(1.3f);
    MenuManager& menus = *world.Find("Canvas")->GetComponent<MenuManager>();
    for (const char* path :
         {"Canvas/PopUpLeaderboard", "Canvas/PopUps/PopUpRate", "Canvas/PopUps/PopUpMessage"}) {
        SceneObject* popup = world.Find(path);
        ASSERT_NE(popup, nullptr) << path;
        if (!popup->ActiveSelf()) {
            menus.ShowPopUpMenu(popup);
            app.RunSeconds(1.3f);
        }
        for (int i = 0; i < popup->ChildCount(); ++i)
            ButtonsBelowTheBanner(*popup->GetChild(i), c, std::string(path) + "/" + popup->GetChild(i)->name,
                                  BannerView::SmartHeightInPixels(c.width, c.height));
        menus.ClosePopUpMenu(popup);
        app.RunSeconds(1.3f);
    }
}

// Every button of the offer wall and of the grown-up check lies wholly on screen.
TEST_P(MainMenuOnScreen, OfferWallAndGateButtonsStayOnScreen) {
    const MenuScreen& c = GetParam();
    WorldConfig config = TestConfig();
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestWorld app(config);
    World& world = app.world;
    world.settings.SetInt("parentalGate", 1);
    StartApp(world, "MainScene");
    app.Run(60);
    world.Find("Canvas/MainMenu/MoreGames/ButtonScriptMoreGames")->GetComponent<Button>()->Invoke();
    app.RunSeconds(1.3f);
    SceneObject& wall = *world.Find("CanvasPromotion/CrossPromotionOfferwall");
    ASSERT_TRUE(wall.ActiveInHierarchy());
    ButtonsBelowTheBanner(wall, c, wall.name, 0);
    world.Find("CanvasPromotion/CrossPromotionOfferwall/Panel/PromoApp")->GetComponent<Button>()->Invoke();
    app.RunSeconds(0.5f);
    SceneObject& gate = *world.Find("ParentalGate/Gate");
    ASSERT_TRUE(gate.ActiveInHierarchy());
    for (int i = 0; i < gate.ChildCount(); ++i)
        ButtonsBelowTheBanner(*gate.GetChild(i), c, "Gate/" + gate.GetChild(i)->name, 0);
}

// The main menu with its banner shown, as on a phone or a tablet held either way.
struct BannerUp {
    explicit BannerUp(const MenuScreen& c) : app(Config(c)) {
        app.world.settings.SetInt("parentalGate", 1);
        StartApp(app.world, "MainScene");
        AdsManager::Instance(app.world)->Initialize();
        app.RunSeconds(1.5f);
    }
    static WorldConfig Config(const MenuScreen& c) {
        WorldConfig config = TestConfig();
        config.screenWidth = c.width;
        config.screenHeight = c.height;
        return config;
    }
    Rect ScreenRect(const std::string& path) {
        return app.Obj(path).GetComponent<RectTransform>()->ScreenRect();
    }
    TestWorld app;
};

// Wholly on the screen and below the banner's band.
void ExpectClear(const Rect& r, const MenuScreen& c, float banner, const std::string& what) {
    EXPECT_TRUE(r.x >= 0 && r.x + r.width <= static_cast<float>(c.width) && r.y >= banner &&
                r.y + r.height <= static_cast<float>(c.height))
        << what << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
        << " is off the screen or under the banner's " << banner << " pixels";
}

// Every word and button of a popup panel on the screen below the banner, and its words at a size
// a parent reads without squinting.
void ExpectReadableBelowBanner(SceneObject& object, const MenuScreen& c, float banner,
                               const std::string& path) {
    if (!object.ActiveSelf())
        return;
    if (object.GetComponent<Button>() || object.GetComponent<Text>())
        ExpectClear(object.GetComponent<RectTransform>()->ScreenRect(), c, banner, path);
    if (const Text* text = object.GetComponent<Text>(); text && !text->text.empty()) {
        const float pixels = text->fontSize * object.GetComponent<RectTransform>()->ScreenRect().height /
                             object.GetComponent<RectTransform>()->sizeDelta.y;
        EXPECT_GE(pixels, 18) << path << " is drawn " << pixels << " pixels high";
    }
    for (int i = 0; i < object.ChildCount(); ++i)
        ExpectReadableBelowBanner(*object.GetChild(i), c, banner, path + "/" + object.GetChild(i)->name);
}

// A banner across the top of a wide, low screen is taller than on a phone held upright: the
// menu's title steps down below it, and the lock in the corner with it.
TEST_P(MainMenuOnScreen, TheTitleAndTheLockStayBelowAShownBanner) {
    const MenuScreen& c = GetParam();
    BannerUp up(c);
    ASSERT_NE(up.app.world.Ads().VisibleBanner(), nullptr);
    const float banner = BannerView::SmartHeightInPixels(c.width, c.height);
    ExpectClear(up.ScreenRect("Canvas/MainMenu/TitleArea/TitleHolder/Title"), c, banner, "the title");
    ExpectClear(up.ScreenRect("Canvas/MainMenu/ParentsCornerButton"), c, banner, "the lock");
    const Rect play = up.ScreenRect("Canvas/MainMenu/PlayButton");
    const Rect ribbon = up.ScreenRect("Canvas/MainMenu/TitleArea/TitleHolder/Ribbon");
    EXPECT_LE(ribbon.y + ribbon.height, play.y + play.height / 4) << "the title sits on the play button";
}

// The grown-up check and the parents' corner fit whole below the banner, their words readable,
// at every shape.
TEST_P(MainMenuOnScreen, TheCheckAndTheCornerFitBelowAShownBanner) {
    const MenuScreen& c = GetParam();
    BannerUp up(c);
    const float banner = BannerView::SmartHeightInPixels(c.width, c.height);
    up.app.Obj("Canvas/MainMenu/BottomBar/RateButton").GetComponent<Button>()->Invoke();
    up.app.Run(2);
    ParentalGate& gate = *up.app.world.FindObjectOfType<ParentalGate>();
    ASSERT_TRUE(gate.IsOpen());
    ExpectReadableBelowBanner(up.app.Obj("ParentalGate/Gate/Panel"), c, banner, "Gate/Panel");
    gate.Refuse();
    up.app.Obj("Canvas/MainMenu/ParentsCornerButton").GetComponent<Button>()->Invoke();
    for (int i = 0; i < ParentalGate::askedCount; ++i)
        for (int key = 0; key < ParentalGate::keyCount; ++key)
            if (gate.DigitOn(key) == gate.Asked()[static_cast<size_t>(gate.Entered())]) {
                gate.PressKey(key);
                break;
            }
    up.app.Run(2);
    ASSERT_TRUE(up.app.Obj("ParentalGate/Corner").ActiveSelf());
    ExpectReadableBelowBanner(up.app.Obj("ParentalGate/Corner/Panel"), c, banner, "Corner/Panel");
}

// A short row of the offer wall sits in the middle of a wide screen, not at its left edge.
TEST_P(MainMenuOnScreen, TheOfferWallsRowsSitInTheMiddle) {
    const MenuScreen& c = GetParam();
    BannerUp up(c);
    up.app.Obj("Canvas/MainMenu/MoreGames/ButtonScriptMoreGames").GetComponent<Button>()->Invoke();
    up.app.RunSeconds(0.5f);
    for (const char* row : {"RowUp/ContentUp", "RowDown/ContentDown"}) {
        const Rect r = up.ScreenRect(std::string("CanvasPromotion/CrossPromotionOfferwall/Panel/") + row);
        if (r.width < static_cast<float>(c.width))
            EXPECT_NEAR(r.x + r.width / 2, static_cast<float>(c.width) / 2, 1) << row;
        else
            EXPECT_LE(r.x, 0) << row;
    }
}

} // namespace
