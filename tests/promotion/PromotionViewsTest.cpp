/*
 * Checks the promotion views, namely the interstitial, the offer wall and the more-games button,
 * over catalogues the tests write themselves. Open puts a catalogue into the loader and builds the
 * button and canvas over it; the tests then press buttons directly or send touches, and read the
 * result from the views' fields. Opened store links are read back from the trace file, where the
 * world records them. The running app's own identifier is mixed into several catalogues, because
 * that app must not be offered.
 */
#include "engine/diag/Trace.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Ui.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMoreGames.h"
#include "promotion/CrosspromotionOfferwall.h"
#include "promotion/CrosspromotionOfferwallApp.h"
#include "scenes/CrosspromotionObject.h"
#include "scenes/PromotionCanvas.h"
#include "scenes/SceneBuilding.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr Color gray{0.5f, 0.5f, 0.5f, 1};

// Pictures are named after the app, as in "ALandscape", so a test can tell from a texture's name
// which app and which shape is shown.
AppPromotion App(const std::string& name, const std::string& bundle) {
    return AppPromotion(name, bundle, Sprite{name + "Icon", 8, 8}, Sprite{name + "Portrait", 9, 16},
                        Sprite{name + "Landscape", 16, 9});
}

// The promotion canvas and a more-games button over a catalogue made by the test.
struct Views : ::testing::Test {
    // The order of these members matters: the trace file lies in the folder, and the world writes
    // to the trace, so each must outlive the ones below it.
    TempDir dir;
    Trace trace{(dir.path / "views.trace").string()};
    TestWorld t{TestConfig(&trace)};
    World& world = t.world;

    // Needs to run before the other helpers, which look up objects it builds. Only Android fills
    // promotionGP; iOS and Empty both fill promotionIOS.
    void Open(std::vector<AppPromotion> apps, Platforms platform = Platforms::Android,
              promoActive active = promoActive::On) {
        world.scenes.SetTable({{2, "MainScene", {}}});
        world.scenes.LoadNow("MainScene");
        CreateCrosspromotionObject(world);
        t.Run();
        auto data = std::make_shared<CrosspromotionSettings>();
        data->promotionActive = active;
        data->Platform = platform;
        (platform == Platforms::Android ? data->promotionGP : data->promotionIOS) = std::move(apps);
        // The catalogue goes in before the button and the canvas are built, so their first frame
        // already finds it.
        Crosspromotion::Instance(world)->promotionData = data;
        world.BeginBuild();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        AddMoreGamesButton(canvas, {0, -330});
        BuildPromotionCanvas(world);
        world.EndBuild();
        t.Run();
    }
    // The running app's own identifier.
    std::string Self() const { return world.system.StoreIdentifier(); }
    CrosspromotionOfferwall& Wall() {
        return *t.Obj("CanvasPromotion/CrossPromotionOfferwall").GetComponent<CrosspromotionOfferwall>();
    }
    // Presses the more-games button, as a player would reach the wall, and runs a frame before
    // handing the wall back.
    CrosspromotionOfferwall& ShowWall() {
        t.Obj("ButtonScriptMoreGames").GetComponent<Button>()->Invoke();
        t.Run();
        return Wall();
    }
    Button& WallButton(const char* name) {
        return *t.Obj(std::string("CanvasPromotion/CrossPromotionOfferwall/Panel/") + name)
                    .GetComponent<Button>();
    }
    Color ImageColor(Button& button) { return button.Object().GetComponent<Image>()->color; }
    // Reads the whole trace again on each call, so the list holds every link opened since the test
    // began, in order.
    std::vector<std::string> Urls() {
        std::vector<std::string> out;
        for (auto& line : LinesOfKind(ReadTrace(dir.path / "views.trace"), "url"))
            out.push_back(line["url"]);
        return out;
    }
    // Press and release of the same finger fall in separate frames, as a click needs both. Unlike
    // Button::Invoke, this goes through the touch input, so the position must be in screen
    // coordinates, as Centre gives them.
    void Tap(Vec2 at) {
        world.input.EditTouches() = {{0, TouchPhase::Began, at}};
        t.Run();
        world.input.EditTouches() = {{0, TouchPhase::Ended, at}};
        t.Run();
        world.input.EditTouches().clear();
    }
    Vec2 Centre(const std::string& path) {
        return t.Obj(path).GetComponent<RectTransform>()->ScreenRect().Center();
    }
};

TEST_F(Views, FiveOtherAppsFillRowsOfTwoAndThreeAndTheRunningAppNeverShows) {
    Open({App("A", "com.a"), App("Self", Self()), App("B", "com.b"), App("C", "com.c"), App("D", "com.d"),
          App("E", "com.e")});
    CrosspromotionOfferwall& wall = ShowWall();
    EXPECT_EQ(wall.numberOfApps, 5);
    // Half of the apps, rounded down, go into the first row and the rest into the second: 5 / 2 =
    // 2, which leaves 3.
    EXPECT_EQ(wall.firstRowNumberOfApps, 2);
    EXPECT_EQ(wall.secondRowNumberOfApps, 3);
    // Both rows stand at 182.5 per app: 2 × 182.5 = 365 and 3 × 182.5 = 547.5.
    EXPECT_FLOAT_EQ(wall.ContentUp->anchoredPosition.x, 365);
    EXPECT_FLOAT_EQ(wall.ContentDown->anchoredPosition.x, 547.5f);
    // Apps are gathered from both rows, since only together do they make up the catalogue without
    // the running app.
    std::set<std::string> shown;
    for (RectTransform* row : {wall.ContentUp.Get(), wall.ContentDown.Get()})
        for (auto& item : row->Object().Children())
            shown.insert(item->GetComponent<CrosspromotionOfferwallApp>()->bundle());
    EXPECT_EQ(shown, (std::set<std::string>{"com.a", "com.b", "com.c", "com.d", "com.e"}));
    std::set<std::string> featured{wall.bundle};
    // Four steps lead from com.a to com.e. The two left over must stay on the last app and not
    // wrap round, which the cover's name confirms at the end.
    for (int i = 0; i < 6; ++i) {
        WallButton("Next").Invoke();
        featured.insert(wall.bundle);
    }
    EXPECT_EQ(featured, shown);
    EXPECT_EQ(wall.cover->texture.name, "ELandscape");
}

TEST_F(Views, PreviousAndNextTurnGrayAtTheEndsOfTwoApps) {
    Open({App("A", "com.a"), App("B", "com.b")});
    ShowWall();
    Button& previous = WallButton("Previous");
    Button& next = WallButton("Next");
    // The wall opens on the first app, so there is nothing before it to step back to.
    EXPECT_FALSE(previous.interactable);
    EXPECT_EQ(ImageColor(previous), gray);
    EXPECT_TRUE(next.interactable);
    next.Invoke();
    EXPECT_EQ(Wall().bundle, "com.b");
    EXPECT_TRUE(previous.interactable);
    EXPECT_EQ(ImageColor(previous), Color::White());
    EXPECT_TRUE(next.interactable) << "stepping onto the second app leaves Next as it was";
    // Going back to the first app must restore the opening state: Previous gray and disabled, Next
    // white and enabled.
    previous.Invoke();
    EXPECT_EQ(Wall().bundle, "com.a");
    EXPECT_TRUE(next.interactable);
    EXPECT_EQ(ImageColor(next), Color::White());
    EXPECT_FALSE(previous.interactable);
    EXPECT_EQ(ImageColor(previous), gray);
}

TEST_F(Views, AnOfferWallWithOnlyTheRunningAppFeaturesNothing) {
    Open({App("Self", Self())});
    CrosspromotionOfferwall& wall = ShowWall();
    EXPECT_EQ(wall.numberOfApps, 0);
    EXPECT_TRUE(wall.bundle.empty());
    EXPECT_FALSE(wall.cover->texture);
    // With nothing featured, each of these buttons must do nothing: no app turns up and no link
    // opens.
    for (const char* name : {"Next", "Previous", "PromoApp"})
        WallButton(name).Invoke();
    EXPECT_TRUE(wall.bundle.empty());
    EXPECT_TRUE(Urls().empty());
}

TEST_F(Views, TheInterstitialShowsThePictureForTheScreenAndNeverTheRunningApp) {
    // Wider than high, so the landscape picture is expected; the size is swapped further down to
    // ask for the portrait one.
    world.SetScreenSize(1280, 720);
    Open({App("A", "com.a"), App("Self", Self()), App("B", "com.b")});
    CrosspromotionInterstital* view = CrosspromotionInterstital::Instance(world);
    ASSERT_NE(view, nullptr);
    view->ShowPromotionInterstital();
    t.Run();
    EXPECT_TRUE(t.Obj("CanvasPromotion/CrosspromotionInterstital").ActiveSelf());
    // Either of the two other apps may come first, so the expected picture is worked out from the
    // one chosen.
    const std::string first = view->bundleID;
    EXPECT_EQ(view->cover->texture.name, (first == "com.a" ? "A" : "B") + std::string("Landscape"));
    world.SetScreenSize(720, 1280);
    std::set<std::string> drawn;
    // Closing also picks the app and picture for the next showing, so forty closes give forty
    // picks without opening the view again. Were both apps equally likely, one of them would be
    // missed with a chance of 2 × (1/2)^40, about two in a trillion.
    for (int i = 0; i < 40; ++i) {
        view->ClosePromotionInterstital();
        drawn.insert(view->bundleID);
        EXPECT_TRUE(view->cover->texture.name.ends_with("Portrait"));
    }
    // Equality checks two things at once: both other apps turn up, and the running app does not.
    EXPECT_EQ(drawn, (std::set<std::string>{"com.a", "com.b"}));
    EXPECT_FALSE(t.Obj("CanvasPromotion/CrosspromotionInterstital").ActiveSelf());
}

TEST_F(Views, AnInterstitialWithNoOtherAppDoesNotOpen) {
    Open({App("Self", Self())});
    CrosspromotionInterstital::Instance(world)->ShowPromotionInterstital();
    t.Run();
    EXPECT_FALSE(t.Obj("CanvasPromotion/CrosspromotionInterstital").ActiveSelf());
}

TEST_F(Views, StoreLinksCarryTheReferralOnAndroidOnly) {
    Open({App("A", "com.a")});
    CrosspromotionInterstital* view = CrosspromotionInterstital::Instance(world);
    view->ShowPromotionInterstital();
    t.Run();
    // Each of the three ways to the store leaves its own utm_medium: the interstitial's cover, the
    // wall's featured app and an app in a row.
    t.Obj("CanvasPromotion/CrosspromotionInterstital/Panel/Cover").GetComponent<Button>()->Invoke();
    view->ClosePromotionInterstital();
    ShowWall();
    WallButton("PromoApp").Invoke();
    // A single app lands in the lower row, because 1 / 2 = 0 leaves the upper one empty.
    Tap(Centre("CanvasPromotion/CrossPromotionOfferwall/Panel/RowDown/ContentDown/#0"));
    // A plain "&" between the store's parameters ("&amp;" makes a key named "amp;referrer"), and
    // the referrer's own "=" and "&" encoded, or the store reads utm_medium as its own parameter.
    const std::string referral =
        "&referrer=utm_source%3D" + Crosspromotion::In(world).appID + "%26utm_medium%3D";
    const std::vector<std::string> urls = Urls();
    EXPECT_EQ(urls, (std::vector<std::string>{"market://details?id=com.a" + referral + "Interstital",
                                              "market://details?id=com.a" + referral + "OfferwallPromoApp",
                                              "market://details?id=com.a" + referral + "Offerwall"}));
    for (const std::string& url : urls) {
        // As a store splits the query: two parameters, the referrer whole.
        const std::string query = url.substr(url.find('?') + 1);
        // One "&" joins id and referrer, and each of the two has one "=". An unencoded referrer
        // would add one "&" and two "=", making 2 and 4.
        EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 1) << url;
        EXPECT_EQ(std::count(query.begin(), query.end(), '='), 2) << url;
    }
}

// Runs the same test for each platform without store links, on the fixture that Views provides.
class OtherPlatforms : public Views, public ::testing::WithParamInterface<Platforms> {};

TEST_P(OtherPlatforms, OpenNothing) {
    Open({App("A", "com.a"), App("B", "com.b")}, GetParam());
    CrosspromotionInterstital* view = CrosspromotionInterstital::Instance(world);
    view->ShowPromotionInterstital();
    t.Run();
    view->OpenApp();
    ShowWall();
    WallButton("PromoApp").Invoke();
    Tap(Centre("CanvasPromotion/CrossPromotionOfferwall/Panel/RowDown/ContentDown/#0"));
    EXPECT_TRUE(Urls().empty());
    // Shows that the wall did have apps to open, so the empty list of links does not come from an
    // empty catalogue.
    EXPECT_EQ(Wall().numberOfApps, 2) << "the iOS list is the one in use";
}

INSTANTIATE_TEST_SUITE_P(Catalogues, OtherPlatforms, ::testing::Values(Platforms::iOS, Platforms::Empty));

TEST_F(Views, DraggingARowScrollsItAndClicksNothing) {
    // Seven apps put three in the upper row and four in the lower one, which is the row dragged
    // here.
    Open({App("A", "com.a"), App("B", "com.b"), App("C", "com.c"), App("D", "com.d"), App("E", "com.e"),
          App("F", "com.f"), App("G", "com.g")});
    CrosspromotionOfferwall& wall = ShowWall();
    RectTransform& row = *wall.ContentDown;
    const float start = row.anchoredPosition.x;
    Vec2 at = Centre("CanvasPromotion/CrossPromotionOfferwall/Panel/RowDown/ContentDown/#0");
    world.input.EditTouches() = {{0, TouchPhase::Began, at}};
    t.Run();
    // Ten moves of 30 take the finger 300 to the left, and the release comes at the point of the
    // last move.
    for (int step = 1; step <= 10; ++step) {
        world.input.EditTouches() = {{0, TouchPhase::Moved, {at.x - 30.0f * static_cast<float>(step), at.y}}};
        t.Run();
    }
    world.input.EditTouches() = {{0, TouchPhase::Ended, {at.x - 300, at.y}}};
    t.Run();
    world.input.EditTouches().clear();
    // The bound is well below the 300 the finger travels, so it proves that the row scrolled
    // without fixing the exact distance.
    EXPECT_LT(row.anchoredPosition.x, start - 100);
    EXPECT_TRUE(Urls().empty());
    // A long drag stops with the row's right edge at the view's.
    for (int i = 0; i < 3; ++i) {
        Vec2 from = Centre("CanvasPromotion/CrossPromotionOfferwall/Panel/RowDown");
        world.input.EditTouches() = {{0, TouchPhase::Began, from}};
        t.Run();
        world.input.EditTouches() = {{0, TouchPhase::Moved, {from.x - 2000, from.y}}};
        t.Run();
        world.input.EditTouches() = {{0, TouchPhase::Ended, {from.x - 2000, from.y}}};
        t.Run();
    }
    world.input.EditTouches().clear();
    RectTransform& view =
        *t.Obj("CanvasPromotion/CrossPromotionOfferwall/Panel/RowDown").GetComponent<RectTransform>();
    // The row is placed by its centre, so its right edge lies at x plus half its width. With a
    // view 600 wide and a row of 1460, x would be 600 - 730 = -130.
    EXPECT_FLOAT_EQ(row.anchoredPosition.x, view.CanvasRect().width - row.sizeDelta.x / 2);
}

TEST_F(Views, MoreGamesHidesItselfWhenPromotionIsOff) {
    Open({App("A", "com.a")}, Platforms::Android, promoActive::Off);
    // The button hides itself in the frames Open has already run, without a press.
    EXPECT_FALSE(t.Obj("Canvas/MoreGames").ActiveSelf());
    CrosspromotionInterstital::Instance(world)->ShowPromotionInterstital();
    t.Run();
    EXPECT_FALSE(t.Obj("CanvasPromotion/CrosspromotionInterstital").ActiveSelf());
}

TEST_F(Views, MoreGamesWithoutThePromotionCanvasLogsAndHides) {
    // Sets the scene up by hand, because Open would also build the canvas whose absence is tested.
    world.scenes.SetTable({{2, "MainScene", {}}});
    world.scenes.LoadNow("MainScene");
    CreateCrosspromotionObject(world);
    world.BeginBuild();
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    AddMoreGamesButton(canvas, {0, 0});
    world.EndBuild();
    t.Run(2);
    EXPECT_FALSE(t.Obj("Canvas/MoreGames").ActiveSelf());
    int errors = 0;
    for (auto& line : LinesOfKind(ReadTrace(dir.path / "views.trace"), "log"))
        errors +=
            line["text"] == "Crosspromotion error. Ne postoji na sceni objekat koji se zove CanvasPromotion";
    // Two frames have run, so a count of one also shows that the message is not repeated in each
    // frame.
    EXPECT_EQ(errors, 1);
}

} // namespace
