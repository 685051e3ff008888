/*
 * Follows the interstitial of the app's start from its request to the change to the "Splash"
 * scene, with and without an ad. IntroFixture builds a small intro scene for a chosen ad mode and
 * latency and steps it at 60 frames a second. The tests find their way by log texts read back from
 * the trace file, because each of those lines also carries the frame it was written in. They run
 * until a text appears and then check the progress bar, the ad on show and the active scene.
 */
#include "ads/StartInterstitial.h"

#include "ads/StartInterstitialIntro.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/FakeLoading.h"
#include "scenes/AdsManagerObject.h"
#include "scenes/FakeLoadingObject.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both texts are compared whole, so they must match the logged ones to the letter. This one marks
// the hand-over without an ad, the next one the hand-over to the ad.
const char* const notLoaded = "START INTERSTITIAL, AD NIJE LOADED UCITAJ SPLASH SCENU";
const char* const loaded = "START INTERSTITIAL, AD JE LOADED POZOVI START";

// A small intro (the bar, a black background, the start interstitial) and an empty "Splash".
struct IntroFixture {
    explicit IntroFixture(AdMode mode, double latency)
        : trace(std::make_unique<Trace>((dir.path / "trace.jsonl").string())),
          world(BareConfig(trace.get(), 1280, mode, latency)) {
        // The app's loading overlay, which the start-up flow turns on for pauses.
        CreateFakeLoadingObject(world);
        world.scenes.SetTable({{0, "Intro", [](World& w) { BuildIntro(w); }}, {1, "Splash", [](World&) {}}});
        world.scenes.LoadNow("Intro");
        // The scene has to be loaded before its component can be found. The tests use intro and
        // bar only up to the change to "Splash", as both point into the intro scene.
        intro = StartInterstitialIntro::Instance(world);
        bar = intro->progressBar.Get();
    }

    static void BuildIntro(World& w) {
        CreateAdsManagerObject(w);
        w.BeginBuild();
        w.CreateObject("StartInterstitial").AddComponent<StartInterstitial>();
        SceneObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& progress = w.CreateObject("ProgressBar", &canvas).AddComponent<Image>();
        progress.type = Image::Type::Filled;
        progress.fillAmount = 0;
        auto& black = w.CreateObject("BlackBg", &canvas).AddComponent<Image>();
        black.color = {0, 0, 0, 1};
        // Starts disabled, so that a test can tell that showing the ad has turned it on.
        black.SetEnabled(false);
        auto& intro = w.CreateObject("Intro").AddComponent<StartInterstitialIntro>();
        intro.progressBar = &progress;
        intro.blackBg = &black;
        w.EndBuild();
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(1 / 60.f);
    }
    // Runs until the log shows the text; answers its frame, or -1.
    long long RunUntilLogged(const std::string& text, int limit = 60 * 20) {
        // The default limit of 1200 frames is 20 s, which leaves room for the 15 s that the bar
        // takes when no answer comes.
        for (int i = 0; i < limit; ++i) {
            // Steps before it looks, so even a text already in the log costs one frame. The frame
            // answered is the one recorded in the first matching line, which may be older than the
            // current one.
            Run(1);
            for (auto& line : Logs())
                if (line["text"] == text)
                    return line["f"];
        }
        return -1;
    }
    // Reads the file anew on each call, so lines added since the last call are included.
    std::vector<nlohmann::json> Logs() { return LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), "log"); }
    int Logged(const std::string& text) {
        auto logs = Logs();
        return static_cast<int>(
            std::count_if(logs.begin(), logs.end(), [&](auto& l) { return l["text"] == text; }));
    }
    // Also used after the change to "Splash", so the component has to outlive the intro scene.
    StartInterstitial& Start() { return *StartInterstitial::Instance(world); }

    // The order of these members matters. The trace writes into the directory and the world holds
    // a pointer to the trace, so they are built in this order and destroyed in reverse.
    TempDir dir;
    std::unique_ptr<Trace> trace;
    World world;
    StartInterstitialIntro* intro = nullptr;
    Image* bar = nullptr;
};

TEST(StartInterstitial, NoNetworkSpeedsTheBarUpAndGoesOnWithoutAnAd) {
    IntroFixture f(AdMode::Fail, 1);
    long long failed = f.RunUntilLogged("START INTERSTITIAL AD FAILED TO LOAD");
    // RunUntilLogged answers -1 when the text does not come, which this check turns into a
    // failure.
    ASSERT_GT(failed, 0);
    EXPECT_TRUE(f.intro->speedUp);
    long long handedOver = f.RunUntilLogged(notLoaded);
    ASSERT_GT(handedOver, failed);
    // The failure comes about 1.5 s after the start, 0.5 s until the request plus 1 s of latency.
    // At its normal pace the bar would need more than 13 s from there, so ending within 60 frames
    // proves the speed-up.
    EXPECT_LE(handedOver - failed, 60);
    f.Run(1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Splash");
    EXPECT_FALSE(StartInterstitial::In(f.world).appStart);
    EXPECT_TRUE(FakeLoading::In(f.world).showFakeLoading);
    EXPECT_EQ(f.world.Ads().Shown(), nullptr);
}

TEST(StartInterstitial, LoadedAfterThreeSecondsFillsTheBarIn48FramesThenShows) {
    // The request goes out 0.5 s after start and the bar begins at 0.2 s: 2.7 s of latency
    // makes the ad load 3 s into the bar.
    IntroFixture f(AdMode::Fill, 2.7);
    long long loadedAt = f.RunUntilLogged("START INTERSTITIAL AD LOADED: ");
    ASSERT_GT(loadedAt, 0);
    // The frame of the loaded event already adds the first fast step to about 0.2.
    EXPECT_NEAR(f.bar->fillAmount - StartInterstitialIntro::In(f.world).speedupStep, 0.2f, 0.01f);
    // Counts from 1 because the frame of the loaded event has already made a fast step. The bar
    // stood at 3 s of 15 s, which is 0.2, and steps of about 0.017 cover the remaining 0.8 in 48
    // frames.
    int frames = 1;
    while (f.bar->fillAmount < 1 && frames < 100) {
        f.Run(1);
        ++frames;
    }
    EXPECT_EQ(frames, 48);
    // A full bar does not show the ad in the same frame; that happens in the next one.
    EXPECT_EQ(f.world.Ads().Shown(), nullptr);
    f.Run(1);
    EXPECT_EQ(f.Logged(loaded), 1);
    EXPECT_EQ(f.Logged("START INTERSTITIAL PUSHTEN"), 1);
    EXPECT_TRUE(f.intro->interstitialCalled);
    EXPECT_TRUE(f.intro->blackBg->Enabled());
    ASSERT_NE(f.world.Ads().Shown(), nullptr);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Intro");
}

TEST(StartInterstitial, BackgroundWhileLoadedDropsTheAd) {
    IntroFixture f(AdMode::Fill, 0.5);
    ASSERT_GT(f.RunUntilLogged("START INTERSTITIAL AD LOADED: "), 0);
    f.world.SendApplicationPause(true);
    f.Run(1);
    f.world.SendApplicationPause(false);
    // No frame has run since the resume, so the flag must have been cleared by the pause and
    // resume notifications themselves or the frame between them.
    EXPECT_FALSE(f.Start().adLoaded);
    // The pause and the resume are two notifications but give one line, so only one of them logs
    // the reset.
    EXPECT_EQ(f.Logged("OnApplicationPause ali Resume, RESETUJEM SAMO AD LOADED"), 1);
    // With adLoaded cleared the bar ends on the path without an ad, although the load had
    // succeeded.
    ASSERT_GT(f.RunUntilLogged(notLoaded), 0);
    f.Run(1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Splash");
    EXPECT_EQ(f.Logged("START INTERSTITIAL PUSHTEN"), 0);
}

TEST(StartInterstitial, ReturnFromTheShownAdLoadsTheSplashOnClose) {
    IntroFixture f(AdMode::Fill, 0.5);
    ASSERT_GT(f.RunUntilLogged("START INTERSTITIAL PUSHTEN"), 0);
    f.Run(2);
    ASSERT_NE(f.world.Ads().Shown(), nullptr);
    EXPECT_EQ(f.Logged("START INTERSTITIAL AD OPENED! Displayed i to"), 1);
    f.world.Ads().CloseShownAd();
    // Read before another frame runs, so the line is there by the time CloseShownAd returns. Once
    // the ad has been shown, coming back must not reset adLoaded as in the test above.
    EXPECT_EQ(f.Logged("VEC JE BIO POZVAN INTERSTITIAL, NE RADIM NISTA"), 1);
    f.Run(2);
    EXPECT_EQ(f.Logged("START INTERSTITIAL AD CLOSED!!"), 1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Splash");
    EXPECT_FALSE(StartInterstitial::In(f.world).appStart);
    EXPECT_TRUE(FakeLoading::In(f.world).showFakeLoading)
        << "app pauses show the loading overlay from now on";
    // Shown at most once a run.
    f.Start().ShowStartInterstitial();
    f.Run(1);
    EXPECT_EQ(f.world.Ads().Shown(), nullptr);
    // Still the single line of the first show, so the second call stopped before it got that far.
    EXPECT_EQ(f.Logged("START INTERSTITIAL PUSHTEN"), 1);
}

TEST(StartInterstitial, NoAnswerWithinTheTimeOutEndsTheBarAfterFifteenSeconds) {
    // The latency is twice the bar's 15 s, so the time-out is reached long before an answer could
    // come.
    IntroFixture f(AdMode::Fill, 30);
    float fill = 0;
    long long handedOver = -1;
    // Loops by hand instead of using RunUntilLogged, because the bar has to be sampled in each
    // frame.
    for (int i = 0; i < 60 * 20 && handedOver < 0; ++i) {
        // Taken before the step, so that after the loop it holds the fill from just before the
        // hand-over.
        fill = f.bar->fillAmount;
        f.Run(1);
        // By the time the text is found the frame count has moved on by one, hence the minus 1 for
        // the frame that wrote it.
        if (f.Logged(notLoaded) == 1)
            handedOver = static_cast<long long>(f.world.time.frameCount) - 1;
    }
    // The bar began at 0.2 s; the time-out is passed in the first frame beyond 15 s.
    EXPECT_NEAR(static_cast<double>(handedOver) / 60, 15.2, 0.05);
    // At 15 s for the whole bar a frame adds 1/900, about 0.0011, so the tolerance of 0.01 allows
    // for roughly nine frames.
    EXPECT_NEAR(fill, 1, 0.01f);
}

} // namespace
