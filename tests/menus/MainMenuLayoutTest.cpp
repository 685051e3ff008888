#include "engine/ads/BannerView.h"
#include "engine/ui/Ui.h"
#include "menus/MenuManager.h"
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

INSTANTIATE_TEST_SUITE_P(MainMenu, MainMenuOnScreen,
                         testing::Values(MenuScreen{"Phone9by16", 720, 1280},
                                         MenuScreen{"Phone9by21", 1080, 2520},
                                         MenuScreen{"Tablet3by4", 1536, 2048}, MenuScreen{"Square", 700, 700},
                                         MenuScreen{"Landscape", 1280, 720}),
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
    app.Run(60);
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

} // namespace
