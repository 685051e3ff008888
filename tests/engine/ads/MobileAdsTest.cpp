/*
 * Exercises the simulated ads of a World: loads answered after a latency, full-screen ads that
 * stop the app, banners, the rewarded video and the place of the close button. Frames steps the
 * world by 1/60 s at a time, so the frame in which an answer is due can be worked out. The tests
 * subscribe to an ad's events before loading it and compare the order, frame or thread in which
 * they arrive. With the latency of 0.5 s that MakeWorld gives by default, 31 frames are enough for
 * a load.
 */
#include "engine/ads/MobileAds.h"

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedVideoAd.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/main/Engine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

World MakeWorld(AdMode mode = AdMode::Fill, double latency = 0.5, WorkerMode workers = WorkerMode::Thread) {
    WorldConfig config = EngineConfig();
    config.adMode = mode;
    config.adLatency = latency;
    config.workers = workers;
    // Returned as a temporary, so the world is built directly in the caller's variable and is
    // neither copied nor moved.
    return World(config);
}

void Frames(World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Step(1 / 60.f);
}

// Records the app's pause and resume with the frame they came in.
class PauseProbe : public Component {
public:
    const char* TypeName() const override { return "PauseProbe"; }
    void OnApplicationPause(bool paused) override {
        seen.push_back(std::string(paused ? "pause" : "resume") + " " +
                       std::to_string(GetWorld().time.frameCount));
    }
    // The test adds the ad's own events to the same list, which puts them in one order with the
    // app's pause and resume.
    std::vector<std::string>& seen;
    explicit PauseProbe(std::vector<std::string>& out) : seen(out) {}
};

// On a thread or as a main-loop step, the answers reach the same frames.
TEST(MobileAds, EventsMadeOnTheNetworkThreadReachHandlersOnTheMainThread) {
    for (WorkerMode workers : {WorkerMode::Thread, WorkerMode::MainLoop}) {
        SCOPED_TRACE(workers == WorkerMode::Thread ? "thread" : "main loop");
        World world = MakeWorld(AdMode::Fill, 0.5, workers);
        const std::thread::id main = std::this_thread::get_id();
        // Keeps the ads alive until their answers have come and their state is checked at the end.
        std::vector<std::unique_ptr<InterstitialAd>> ads;
        // The handlers fill these lists without a lock, which relies on their running on the main
        // thread, as the test goes on to check.
        std::vector<std::thread::id> handlerThreads;
        std::vector<unsigned long long> loadedFrames;
        int failed = 0;
        // Loads go out over many frames while earlier ones are answered, half of them failing.
        for (int i = 0; i < 40; ++i) {
            auto& ad = ads.emplace_back(world.Ads().CreateInterstitial("unit-" + std::to_string(i)));
            ad->OnAdLoaded.Subscribe([&] {
                handlerThreads.push_back(std::this_thread::get_id());
                loadedFrames.push_back(world.time.frameCount);
            });
            ad->OnAdFailedToLoad.Subscribe([&](const std::string& message) {
                handlerThreads.push_back(std::this_thread::get_id());
                EXPECT_EQ(message, "No fill");
                ++failed;
            });
            // Applies to the next load alone, so it is set again before each one: an even i is
            // filled and an odd i fails.
            world.Ads().SetNextLoad(AdKind::Interstitial, i % 2 == 0);
            ad->LoadAd(AdRequestBuilder().Build());
            // One frame per load puts load i exactly i frames after the first, which the expected
            // frames below are built on.
            Frames(world, 1);
        }
        // The last load goes out before frame 39 and is due 30 frames later, in frame 68, so 40
        // more frames bring in the remaining answers.
        Frames(world, 40);
        EXPECT_NE(world.Ads().NetworkThreadId(), std::thread::id());
        // As a main-loop step the network work runs on the main thread and reports that thread's
        // id; with a worker thread the two ids must differ.
        EXPECT_EQ(world.Ads().NetworkThreadId() == main, workers == WorkerMode::MainLoop);
        ASSERT_EQ(handlerThreads.size(), 40u);
        for (auto id : handlerThreads)
            EXPECT_EQ(id, main);
        EXPECT_EQ(failed, 20);
        // Each answer comes exactly in the frame its latency has passed: the first load went out
        // before frame 0 and is due at 0.5 s, the end of frame 29; each later one a frame later.
        ASSERT_EQ(loadedFrames.size(), 20u);
        // The filled loads are the even ones, so success i belongs to load 2 * i. The frames run
        // 29, 31, 33 and so on up to 67.
        for (size_t i = 0; i < loadedFrames.size(); ++i)
            EXPECT_EQ(loadedFrames[i], 29 + 2 * i);
        // The ids go up together with i from an odd first id, so the filled loads i = 0, 2, 4 have
        // odd ids.
        for (auto& ad : ads)
            EXPECT_EQ(ad->IsLoaded(), ad->Id() % 2 == 1);
    }
}

TEST(MobileAds, AFullScreenAdTakesTheTouchesAndPausesTheAppUntilClosed) {
    World world = MakeWorld();
    std::vector<std::string> seen;
    world.CreateObject("Probe").AddComponent<PauseProbe>(seen);
    auto ad = world.Ads().CreateInterstitial("unit");
    ad->OnAdOpening.Subscribe([&] { seen.push_back("opening " + std::to_string(world.time.frameCount)); });
    ad->OnAdClosed.Subscribe([&] { seen.push_back("closed " + std::to_string(world.time.frameCount)); });
    ad->LoadAd(AdRequest{});
    // The load is due at the end of frame 29. After 31 frames the count stands at 31, the number
    // that the opening and the pause carry below.
    Frames(world, 31);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // Showing uses up the load at once, so showing the ad again would take another LoadAd.
    EXPECT_FALSE(ad->IsLoaded());
    Frames(world, 2);
    ASSERT_NE(world.Ads().Shown(), nullptr);

    // A touch beside the close button reaches neither the ad nor the game.
    world.input.EditTouches() = {Touch{0, TouchPhase::Began, {100, 640}}};
    Frames(world, 1);
    EXPECT_TRUE(world.input.Touches().empty());
    ASSERT_NE(world.Ads().Shown(), nullptr);
    world.input.EditTouches() = {Touch{0, TouchPhase::Began, world.Ads().CloseButtonRect().Center()}};
    Frames(world, 1);
    EXPECT_EQ(world.Ads().Shown(), nullptr);
    // Frames 31 and 32 pass with the ad up, 33 takes the touch beside the button and 34 the one on
    // it. The opening comes before the pause, and the resume before the closing, so a handler of
    // OnAdClosed finds the app running again.
    EXPECT_EQ(seen, (std::vector<std::string>{"opening 31", "pause 31", "resume 34", "closed 34"}));
}

// A shown full-screen ad owns every touch, so a banner loaded beneath it neither eats the tap
// on the close button nor shows through.
TEST(MobileAds, TheCloseButtonWorksOverALoadedBanner) {
    World world = MakeWorld();
    auto banner = world.Ads().CreateBanner("banner-unit", AdSize::SmartBanner, AdPosition::Top);
    banner->LoadAd(AdRequest{});
    RewardedVideoAd& video = world.Ads().RewardedVideo();
    video.LoadAd(AdRequest{}, "video-unit");
    Frames(world, 31);
    ASSERT_NE(world.Ads().VisibleBanner(), nullptr);
    video.Show();
    Frames(world, 2);
    ASSERT_NE(world.Ads().Shown(), nullptr);
    EXPECT_EQ(world.Ads().VisibleBanner(), nullptr);
    world.input.EditTouches() = {Touch{0, TouchPhase::Began, world.Ads().CloseButtonRect().Center()}};
    Frames(world, 1);
    EXPECT_EQ(world.Ads().Shown(), nullptr);
    // The banner was merely hidden by the video: it is back without a new load.
    EXPECT_NE(world.Ads().VisibleBanner(), nullptr);
}

// Counts its per-frame steps.
class FrameCounter : public Component {
public:
    const char* TypeName() const override { return "FrameCounter"; }
    void Update() override { ++frames; }
    int frames = 0;
};

TEST(MobileAds, TheAppStandsStillBehindAFullScreenAd) {
    World world = MakeWorld();
    auto& counter = world.CreateObject("Counter").AddComponent<FrameCounter>();
    auto ad = world.Ads().CreateInterstitial("unit");
    ad->LoadAd(AdRequest{});
    Frames(world, 31);
    ad->Show();
    // Gives the ad one frame to take the screen before the clock and the counter are noted.
    Frames(world, 1);
    const double clock = world.time.time;
    const int steps = counter.frames;
    Frames(world, 120);
    EXPECT_EQ(world.time.time, clock);
    EXPECT_EQ(counter.frames, steps);
    world.Ads().CloseShownAd();
    Frames(world, 2);
    EXPECT_GT(world.time.time, clock);
    // Both frames after the close count, so the app runs again from the very next frame. It does
    // not catch up on the 120 frames it stood still.
    EXPECT_EQ(counter.frames, steps + 2);
}

TEST(MobileAds, TheVideoGrantsItsRewardWhenTheCountdownRunsOut) {
    World world = MakeWorld();
    RewardedVideoAd& video = world.Ads().RewardedVideo();
    // Unlike CreateInterstitial, this hands out the same object each time, so handlers need to be
    // subscribed just once.
    EXPECT_EQ(&video, &world.Ads().RewardedVideo());
    std::vector<std::string> seen;
    video.OnAdStarted.Subscribe([&] { seen.push_back("started"); });
    // std::to_string writes a floating-point amount with six decimals, hence the "seconds
    // 20.000000" below.
    video.OnAdRewarded.Subscribe(
        [&](const Reward& r) { seen.push_back(r.type + " " + std::to_string(r.amount)); });
    video.OnAdClosed.Subscribe([&] { seen.push_back("closed"); });
    video.LoadAd(AdRequest{}, "video-unit");
    Frames(world, 31);
    video.Show();
    Frames(world, 60 * 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"started"}));
    // After 4 s only the start has been reported. These 61 frames take the video to 301 frames,
    // just over 5 s, by which time the reward must be in.
    Frames(world, 61);
    EXPECT_TRUE(world.Ads().Shown()->rewarded);
    // Closed after its reward: nothing more is granted.
    world.Ads().CloseShownAd();
    Frames(world, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"started", "seconds 20.000000", "closed"}));
}

TEST(MobileAds, SmartBannerHeightFollowsTheScreen) {
    // Each expected height is a number of units times the width divided by 360. At 720 wide the
    // factor is 2, so 50 units give 100 pixels; at 1080 it is 3 and gives 150, at 540 it is 1.5
    // and gives 75.
    EXPECT_EQ(BannerView::SmartHeightInPixels(720, 1280), 100);
    EXPECT_EQ(BannerView::SmartHeightInPixels(1080, 1920), 150);
    EXPECT_EQ(BannerView::SmartHeightInPixels(540, 960), 75);
    EXPECT_EQ(BannerView::SmartHeightInPixels(720, 720), 64);   // a short screen: 32
    EXPECT_EQ(BannerView::SmartHeightInPixels(720, 2000), 180); // a tall one: 90
}

} // namespace

TEST(MobileAds, ALoadWithoutRequestConfigurationIsTracedAsSuchWithAWarning) {
    TempDir dir;
    Trace trace((dir.path / "trace.jsonl").string());
    WorldConfig config = EngineConfig();
    config.trace = &trace;
    World world(config);
    auto ad = world.Ads().CreateInterstitial("unit");
    // Goes out before a request configuration is set, so its line must carry a null request and a
    // warning must follow.
    ad->LoadAd(AdRequest{});
    RequestConfiguration children;
    children.tagForChildDirectedTreatment = true;
    children.maxAdContentRating = MaxAdContentRating::G;
    world.Ads().SetRequestConfiguration(children);
    // The same ad is loaded once more with no frame in between, so the configuration must take
    // effect for the very next call.
    ad->LoadAd(AdRequest{});
    // Writes out the buffers of the open output streams, so that the lines are in the file before
    // it is read while the trace is still open.
    std::fflush(nullptr);
    auto lines = ReadTrace(dir.path / "trace.jsonl");
    auto loads = LinesOfKind(lines, "ad");
    // Other lines of the kind "ad" may have no "call" entry. The default of value() covers them,
    // whereas indexing a const object with a missing key is not allowed.
    std::erase_if(loads, [](const nlohmann::json& l) { return l.value("call", "") != "LoadAd"; });
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[0]["request"].is_null());
    // The nonPersonalized entry is expected although the test does not set it, so the settings are
    // traced with their defaults.
    EXPECT_EQ(
        loads[1]["request"],
        (nlohmann::json{{"childDirected", true}, {"maxAdContentRating", "G"}, {"nonPersonalized", false}}));
    auto warnings = LinesOfKind(lines, "log");
    std::erase_if(warnings, [](const nlohmann::json& l) { return l["level"] != "warning"; });
    // One warning for two loads: the second one, sent with a configuration, must stay silent.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0]["text"].get<std::string>().find(
                  "load of the interstitial goes out without a request configuration"),
              std::string::npos);
}

TEST(MobileAds, TheFullScreenCloseButtonIsLargeAndClearOfTheBanner) {
    for (auto [w, h] : {std::pair{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {360, 640}}) {
        WorldConfig config = EngineConfig();
        config.screenWidth = w;
        config.screenHeight = h;
        World world(config);
        const Rect close = world.Ads().CloseButtonRect();
        const float shorter = static_cast<float>(std::min(w, h));
        // Measured against the shorter side, so turning the screen does not change the demand: at
        // 720 by 1280 and at 1280 by 720 the button must be at least 86.4 pixels wide and high.
        EXPECT_GE(close.width, 0.12f * shorter) << w << "x" << h;
        EXPECT_GE(close.height, 0.12f * shorter) << w << "x" << h;
        // The button has to begin beyond the strip of a smart banner on the same screen; at 720 by
        // 1280 its y must be more than 100.
        EXPECT_GT(close.y, BannerView::SmartHeightInPixels(w, h)) << w << "x" << h;
        EXPECT_LE(close.x + close.width, static_cast<float>(w));
        EXPECT_LE(close.y + close.height, static_cast<float>(h));
    }
}
