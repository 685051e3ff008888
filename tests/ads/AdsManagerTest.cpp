/*
 * Tests AdsManager's banner, interstitial and video handling against the sandbox ad network. The
 * height conversion runs in a bare world, while the other tests use AdsFixture with the real level
 * scene, so the HUD and the balloons take part. Time moves only when a test runs frames or
 * seconds, which lets it act before or after a load is answered. Results are read from the
 * manager's and the SDK's state and from the lines of the trace file.
 */
#include "AdsFixture.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Camera.h"
#include "engine/physics/Physics2D.h"
#include "level/Baloon.h"
#include "level/LevelManager.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One conversion: a banner of pix pixels on a screen of screenHeight pixels, with a canvas of
// reference units in height. The lines are the whole log expected, in order.
struct HeightCase {
    float reference;
    int screenHeight;
    float pix;
    float expected;
    std::vector<std::string> lines;
};

class BannerHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(BannerHeight, ConvertsPixelsToWholeCanvasUnitsAndLogsEachStep) {
    const HeightCase& c = GetParam();
    TempDir dir;
    {
        // The inner block destroys the world and the trace before the file is read below, so the
        // log is complete by then.
        Trace trace((dir.path / "trace.jsonl").string());
        World world(BareConfig(&trace, c.screenHeight));
        world.CreateObject("Canvas").AddComponent<Canvas>().referenceResolution = {720, c.reference};
        auto& ads = world.CreateObject("Ads").AddComponent<AdsManager>();
        EXPECT_EQ(ads.GetRealHeightFromPix(c.pix), c.expected);
    }
    std::vector<std::string> texts;
    for (auto& line : LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), "log"))
        texts.push_back(line["text"]);
    EXPECT_EQ(texts, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    AdsManager, BannerHeight,
    ::testing::Values(HeightCase{1280,
                                 1920,
                                 100,
                                 66,
                                 {"Banner height: 100", "Banner Screen height: 1920",
                                  "Banner Screen height ratio: 0.6666667", "Banner height new: 66"}},
                      HeightCase{1280,
                                 960,
                                 75,
                                 100,
                                 {"Banner height: 75", "Banner Screen height: 960",
                                  "Banner Screen height ratio: 1.333333", "Banner height new: 100"}},
                      HeightCase{1280,
                                 1280,
                                 50.5f,
                                 50,
                                 {"Banner height: 50.5", "Banner Screen height: 1280",
                                  "Banner Screen height ratio: 1", "Banner height new: 50"}}),
    [](const auto& info) { return "Screen" + std::to_string(info.param.screenHeight); });

TEST(AdsManager, BannerHeightWithoutACanvasIsZeroAndSaysWhy) {
    TempDir dir;
    {
        Trace trace((dir.path / "trace.jsonl").string());
        World world(BareConfig(&trace));
        auto& ads = world.CreateObject("Ads").AddComponent<AdsManager>();
        EXPECT_EQ(ads.GetRealHeightFromPix(100), 0);
    }
    auto logs = LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), "log");
    // Stops the test on a wrong count, since the checks below index the third line.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[2]["level"], "warning");
    EXPECT_EQ(logs[2]["text"], "Banner height: no \"Canvas\" to scale by; 0 canvas units");
}

// Steps: "fail" (the banner's load will fail), "init" (banner view made, its load on the way), "loaded" (its
// loaded event has come), "hide true", "hide false", "show true", "show false".
struct BannerCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores. The last three fields are the state expected one frame after the final step.
    const char* name;
    std::vector<std::string> steps;
    bool visible;
    float height;
    bool allowed;
};

class BannerSequence : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerSequence, EndsShownOrHiddenAsThePermissionSays) {
    const BannerCase& c = GetParam();
    AdsFixture f;
    for (const std::string& step : c.steps) {
        if (step == "fail") {
            // Applies to the next banner load, so this step has to come before "init", which sends
            // that load.
            f.Sdk().SetNextLoad(AdKind::Banner, false);
        } else if (step == "init") {
            f.Ads().Initialize();
            // Five frames are enough for the view to be made but too few for its load to be
            // answered; the "StillLoading" cases rely on that gap.
            f.Run(5);
            ASSERT_TRUE(f.Ads().banner);
        } else if (step == "loaded") {
            // Long enough for the answer to arrive, whether the load succeeds or, after "fail",
            // does not.
            f.RunSeconds(1.1f);
        } else {
            bool flag = step.ends_with("true");
            if (step.starts_with("hide"))
                f.Ads().HideBanner(flag);
            else
                f.Ads().ShowBanner(flag);
        }
    }
    // Gives the HUD a frame to move to the banner's final height before its position is compared.
    f.Run(1);
    EXPECT_EQ(f.Sdk().VisibleBanner() != nullptr, c.visible);
    EXPECT_EQ(AdsManager::In(f.W()).bannerHeight, c.height);
    EXPECT_EQ(AdsManager::In(f.W()).allowBannerShowing, c.allowed);
    // The HUD's top bar stays below the banner.
    EXPECT_EQ(f.level->Obj("TopBar").GetComponent<RectTransform>()->anchoredPosition.y, -c.height);
}

// "hide true" withdraws the permission and "show true" gives it back, while a false argument
// leaves it as it was: "hide false" keeps a shown banner up, and "show false" does not undo "hide
// true". Permission and room are separate, so a banner still loading can be allowed with height 0.
INSTANTIATE_TEST_SUITE_P(
    AdsManager, BannerSequence,
    ::testing::Values(
        BannerCase{"ShownOnLoad", {"init", "loaded"}, true, 100, true},
        BannerCase{"DisallowedBeforeLoad", {"init", "hide true", "loaded"}, false, 0, false},
        BannerCase{"AllowedAgain", {"init", "hide true", "loaded", "show true"}, true, 100, true},
        BannerCase{
            "HideAndShowWhileAllowed", {"init", "loaded", "hide false", "show false"}, true, 100, true},
        BannerCase{
            "ShowFalseKeepsItDisallowed", {"init", "loaded", "hide true", "show false"}, false, 0, false},
        BannerCase{"BeforeTheViewOnlyTheFlag", {"hide true", "show false"}, false, 0, false},
        // Only a banner that has loaded takes room over the level.
        BannerCase{
            "NeverLoadedTakesNoRoom", {"fail", "init", "loaded", "hide true", "show true"}, false, 0, true},
        BannerCase{"StillLoadingTakesNoRoom", {"init", "hide true", "show true"}, false, 0, true},
        BannerCase{
            "StillLoadingTakesItsRoomOnLoad", {"init", "hide true", "show true", "loaded"}, true, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BannerScreenCase {
    const char* name;
    int width, height;
    // The window resized to this while the banner shows; 0 keeps the first size.
    int resizedWidth = 0, resizedHeight = 0;
};

class BannerOverHud : public ::testing::TestWithParam<BannerScreenCase> {};

// The HUD's top bar starts right under the banner as the banner is now, whatever the screen's
// shape and after a resize, and bannerHeight follows the banner's height.
TEST_P(BannerOverHud, TopBarStartsJustBelowTheBanner) {
    const BannerScreenCase& c = GetParam();
    AdsFixture f;
    f.W().SetScreenSize(c.width, c.height);
    f.StartAds();
    ASSERT_NE(f.Sdk().VisibleBanner(), nullptr);
    if (c.resizedWidth > 0) {
        f.W().SetScreenSize(c.resizedWidth, c.resizedHeight);
        // The banner and the top bar need frames to follow the new screen size.
        f.Run(2);
    }
    const int width = f.W().ScreenWidth(), height = f.W().ScreenHeight();
    const float pixels = BannerView::SmartHeightInPixels(width, height);
    // The same cut to whole canvas units as in GetRealHeightFromPix, worked out from the screen as
    // it is after any resize.
    EXPECT_EQ(AdsManager::In(f.W()).bannerHeight, std::trunc(1280.0f / static_cast<float>(height) * pixels));
    // Counted from the top of the screen downwards, so it can be compared with the banner's height
    // directly. The height in units is cut to a whole number, so the bar need not meet the banner
    // to the pixel; up to 1 px of overlap and 3 px of gap pass.
    const float top = f.level->Obj("TopBar").GetComponent<RectTransform>()->ScreenRect().y;
    EXPECT_GE(top, pixels - 1) << "the banner of " << pixels << " px covers the top bar";
    EXPECT_LE(top, pixels + 3) << "a gap under the banner of " << pixels << " px";
}

INSTANTIATE_TEST_SUITE_P(AdsManager, BannerOverHud,
                         ::testing::Values(BannerScreenCase{"Phone9by16", 720, 1280},
                                           BannerScreenCase{"Phone9by21", 1080, 2520},
                                           BannerScreenCase{"Tablet3by4", 1536, 2048},
                                           BannerScreenCase{"ResizedTaller", 720, 1280, 1080, 2520},
                                           BannerScreenCase{"ResizedSmaller", 1080, 2520, 360, 640}),
                         [](const auto& info) { return std::string(info.param.name); });

// A finger on the banner lands on the ad, not on the balloon rising behind it.
TEST(AdsManager, BannerTakesTheTouchesThatLandOnIt) {
    AdsFixture f;
    // Keeps newly spawned balloons from drifting into the spots that are touched.
    f.level->StopSpawners();
    f.StartAds();
    ASSERT_NE(f.Sdk().VisibleBanner(), nullptr);
    const float bannerBottom = BannerView::SmartHeightInPixels(f.W().ScreenWidth(), f.W().ScreenHeight());
    LevelManager& level = f.level->Level();
    // The first touch falls in the middle of the banner and must not reach the balloon. The second
    // falls below it and must pop the balloon, which proves that the simulated touch works at all.
    for (float screenY : {bannerBottom / 2, 640.0f}) {
        SceneObject& b = f.W().Instantiate(level.baloonPrefab, {}, 0, level.baloonsHolder.Get());
        // The balloon must stay where the test puts it during the frames that follow.
        b.GetComponent<Baloon>()->movingSpeed = 0;
        f.Run(1);
        SceneObject& body = *b.GetChild(0);
        // The body may be laid out on a canvas or stand in the world, and each needs its own way
        // to a screen position.
        auto screenOf = [&] {
            if (auto* rect = body.GetComponent<RectTransform>(); rect && Canvas::Of(body))
                return rect->ScreenRect().Center();
            return Camera::Main(f.W())->WorldToScreenPoint(body.WorldPosition());
        };
        auto bodyY = [&] { return screenOf().y; };
        // Measures the holder's unit in pixels (y up), then puts the body at screenY.
        const float before = bodyY();
        b.localPosition.y += 100;
        f.Run(1);
        // If raising the balloon 100 units takes y from 900 to 750, a unit is 1.5 px. Reaching 640
        // from 750 then takes another 110 / 1.5, about 73.3 units up.
        const float perUnit = (before - bodyY()) / 100;
        b.localPosition.y += (bodyY() - screenY) / perUnit;
        f.Run(1);
        const Vec2 at = screenOf();
        ASSERT_NEAR(at.y, screenY, 1);
        // A collider already off would make the check after the touch meaningless, as being
        // switched off is the sign of a popped balloon.
        ASSERT_TRUE(body.GetComponent<Collider2D>()->Enabled()) << "gone before the touch at y " << screenY;
        f.W().input.EditTouches() = {{0, TouchPhase::Began, at}};
        f.Run(1);
        f.W().input.EditTouches().clear();
        f.Run(1);
        // Still enabled means the banner took the touch, which is expected only for the height
        // inside it.
        EXPECT_EQ(body.GetComponent<Collider2D>()->Enabled(), screenY < bannerBottom)
            << "touch at y " << screenY << " under a banner " << bannerBottom << " px high";
        // The next round places a balloon of its own, so this one must not remain to catch the
        // touch.
        f.W().Destroy(b);
        f.Run(1);
    }
}

TEST(AdsManager, FailedBannerIsHiddenAndNeverLoadedAgain) {
    AdsFixture f;
    // Set before StartAds, because the banner's only load goes out while the manager starts.
    f.Sdk().SetNextLoad(AdKind::Banner, false);
    f.StartAds();
    // Leaves time for a second attempt to show up in the trace, so the count of one load means
    // there was no retry.
    f.RunSeconds(3);
    EXPECT_EQ(f.Sdk().VisibleBanner(), nullptr);
    EXPECT_EQ(AdsManager::In(f.W()).bannerHeight, 0);
    EXPECT_EQ(f.Count(f.AdLines(), "call LoadAd banner"), 1);
    EXPECT_EQ(f.Count(f.LogTexts(), "HandleFailedToReceiveAd event received with message: No fill"), 1);
}

TEST(AdsManager, InterstitialShownWhileLoadingLoadsAgainAndShowsNothing) {
    AdsFixture f;
    f.Ads().Initialize();
    // Enough frames for the interstitial to exist, too few for its load to be answered.
    f.Run(3);
    ASSERT_TRUE(f.Ads().interstitialAdMob);
    f.Ads().ShowInterstitial();
    f.Run(1);
    EXPECT_EQ(f.Sdk().Shown(), nullptr);
    auto lines = f.AdLines();
    // One load from the start and one from asking to show an ad that was not ready. AdLines leaves
    // out the start interstitial, so its load does not disturb the count.
    EXPECT_EQ(f.Count(lines, "call LoadAd interstitial"), 2);
    EXPECT_EQ(f.Count(lines, "call Show interstitial"), 0);

    // Once loaded, it shows over the app, and its close loads the next one.
    f.RunSeconds(1.1f);
    f.Ads().ShowInterstitial();
    f.Run(2);
    ASSERT_NE(f.Sdk().Shown(), nullptr);
    f.Sdk().CloseShownAd();
    f.Run(1);
    auto logs = f.LogTexts();
    EXPECT_EQ(f.Count(logs, "HandleAdOpened event received"), 1);
    EXPECT_EQ(f.Count(logs, "HandleAdClosed event received"), 1);
    // The third load is the one that closing the ad sets off.
    EXPECT_EQ(f.Count(f.AdLines(), "call LoadAd interstitial"), 3);
}

TEST(AdsManager, VideoAvailabilityIsLoggedAndKeptInVideoReady) {
    AdsFixture f;
    // Asked before the ads are started, so no video can be ready; the same question after StartAds
    // finds one.
    f.Ads().IsVideoRewardAvailable();
    EXPECT_FALSE(AdsManager::In(f.W()).videoReady);
    f.StartAds();
    f.Ads().IsVideoRewardAvailable();
    EXPECT_TRUE(AdsManager::In(f.W()).videoReady);
    auto logs = f.LogTexts();
    // Keeps only the answers to the two questions, in order, because the log also holds lines from
    // the rest of the run.
    std::vector<std::string> asked;
    for (auto& text : logs)
        if (text.starts_with("isVideo") || text.starts_with("Video reward is"))
            asked.push_back(text);
    EXPECT_EQ(asked, (std::vector<std::string>{"isVideoAvailable", "Video reward is not available!",
                                               "isVideoAvailable", "Video reward is available!"}));
}

TEST(AdsManager, AdsOffRequestsNothing) {
    AdsFixture f(AdMode::Off);
    f.Ads().Initialize();
    // Longer than a load takes to be answered, so an empty list means nothing was asked for, not
    // that something is still on its way.
    f.RunSeconds(2);
    f.Ads().IsVideoRewardAvailable();
    EXPECT_FALSE(AdsManager::In(f.W()).videoReady);
    EXPECT_TRUE(f.AdLines().empty());
}

TEST(AdsManager, DisablingDestroysTheBanner) {
    AdsFixture f;
    f.StartAds();
    ASSERT_NE(f.Sdk().VisibleBanner(), nullptr);
    // Disabling has to clear the manager's own banner and also destroy the SDK's view, exactly
    // once; otherwise an ad would stay on screen with nobody in charge of it.
    f.Ads().SetEnabled(false);
    EXPECT_FALSE(f.Ads().banner);
    EXPECT_EQ(f.Sdk().VisibleBanner(), nullptr);
    EXPECT_EQ(f.Count(f.AdLines(), "call Destroy banner"), 1);
}

} // namespace

TEST(AdsManager, EveryRequestOfTheRunIsChildDirectedRatedGAndNotPersonalised) {
    AdsFixture f;
    f.StartAds();
    // A video closed early and an interstitial shown once bring further loads of each kind.
    f.Ads().ShowInterstitial();
    f.Run(2);
    f.Sdk().CloseShownAd();
    f.Ads().ShowVideoReward();
    f.Run(2);
    f.Sdk().CloseShownAd();
    f.RunSeconds(1.5f);
    std::vector<std::string> loads;
    // Reads the raw ad lines instead of AdLines, so the start interstitial's requests are checked
    // too.
    for (auto& line : f.Lines("ad")) {
        // Event lines have no "call" entry; the empty default lets them be skipped like calls
        // other than a load.
        if (line.value("call", "") != "LoadAd")
            continue;
        loads.push_back(line["ad"]);
        ASSERT_TRUE(line.contains("request")) << line.dump();
        EXPECT_EQ(
            line["request"],
            (nlohmann::json{{"childDirected", true}, {"maxAdContentRating", "G"}, {"nonPersonalized", true}}))
            << line.dump();
    }
    // Without these counts the loop above would also pass on a run that requested nothing. Five
    // covers the first load of each of the three kinds and the two that follow the closed ads.
    for (const char* kind : {"interstitial", "video", "banner"})
        EXPECT_GE(std::count(loads.begin(), loads.end(), kind), 1) << kind;
    EXPECT_GE(loads.size(), 5u);
    for (auto& text : f.LogTexts())
        EXPECT_EQ(text.find("without a request configuration"), std::string::npos) << text;
}
