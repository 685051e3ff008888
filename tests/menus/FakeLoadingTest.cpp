/*
 * Tests the overlay that covers the game when the app is paused and goes some time after the
 * return. Overlay starts the app in its main menu, and the tests send pause and resume by hand,
 * then step frames until the overlay is hidden. Because steps are a fixed 1/60 second, counted
 * frames give exact times. Some tests stop the game's time scale to show that the wait does not
 * hang on it.
 */
#include "menus/FakeLoading.h"

#include "engine/core/Camera.h"
#include "scenes/AppScenes.h"
#include "scenes/FakeLoadingObject.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

// The app in its main menu with the overlay object; the overlay is in use unless told otherwise.
struct Overlay : AppWorld {
    // The switch is set before the app starts, so the overlay object finds it already in place
    // when it is created.
    explicit Overlay(bool inUse = true) {
        FakeLoading::In(*world).showFakeLoading = inUse;
        StartInMainMenu();
    }
    FakeLoading& Loading() { return *FakeLoading::Instance(*world); }
    bool Shown() { return Loading().Object().GetChild(0)->ActiveSelf(); }
    // Seconds of frames until the overlay goes, or -1 when it stays past the limit.
    float SecondsUntilGone(float limit = 10) {
        // A frame is stepped before each look, so the smallest answer is 1/60 even if the overlay
        // was hidden before the call. The default limit is 600 frames.
        for (int frame = 1; frame <= static_cast<int>(limit * 60); ++frame) {
            Step();
            if (!Shown())
                return static_cast<float>(frame) / 60;
        }
        return -1;
    }
};

// Frames during the pause: none on a phone, some for a desktop window in the background.
class PauseAtFullSpeed : public testing::TestWithParam<int> {};

TEST_P(PauseAtFullSpeed, ShowsTheOverlayUntilTwoSecondsOfGameTimeAfterTheReturn) {
    Overlay app;
    ASSERT_FALSE(app.Shown());
    app.world->SendApplicationPause(true);
    EXPECT_TRUE(app.Shown());
    EXPECT_TRUE(FakeLoading::In(*app.world).fakeLoadingCurrentlyActive);
    // With the parameter 0 no frame passes between pause and return; with 60 a whole second does,
    // and it must not count towards the two seconds.
    app.Step(GetParam());
    EXPECT_TRUE(app.Shown());
    app.world->SendApplicationPause(false);
    // The tolerance is a little more than one frame of 1/60 second, about 0.017.
    EXPECT_NEAR(app.SecondsUntilGone(), 2, 0.02f);
    EXPECT_FALSE(FakeLoading::In(*app.world).fakeLoadingCurrentlyActive);
}

INSTANTIATE_TEST_SUITE_P(FakeLoading, PauseAtFullSpeed, testing::Values(0, 1, 60));

TEST(FakeLoading, ResumeWhileTheGameStandsRemovesTheOverlayAfterTwoRealSeconds) {
    Overlay app;
    app.world->SendApplicationPause(true);
    // Stopped after the pause and before the return, so the whole wait runs with game time
    // standing still.
    app.world->SetTimeScale(0);
    app.world->SendApplicationPause(false);
    EXPECT_NEAR(app.SecondsUntilGone(), 2, 0.02f);
}

TEST(FakeLoading, PauseWhileTheGameStandsKeepsTheOverlayUntilTheReturn) {
    Overlay app;
    app.world->SetTimeScale(0);
    app.world->SendApplicationPause(true);
    // 300 frames are five seconds, well past the two-second wait, so a countdown begun at the
    // pause would show here.
    app.Step(300);
    EXPECT_TRUE(app.Shown());
    app.world->SendApplicationPause(false);
    EXPECT_NEAR(app.SecondsUntilGone(), 2, 0.02f);
}

TEST(FakeLoading, NotInUseAPauseShowsNothing) {
    Overlay app(false);
    app.world->SendApplicationPause(true);
    EXPECT_FALSE(app.Shown());
    app.world->SendApplicationPause(false);
    EXPECT_FALSE(app.Shown());
}

struct MessageCase {
    const char* message;
    float secondsUntilGone; // 0: at once
    bool logged;
};

class SetShowFakeLoadingMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(SetShowFakeLoadingMessage, RemovesAShowingOverlayAtOnceOrAfterTheSecondsGiven) {
    const MessageCase& c = GetParam();
    Overlay app;
    app.world->SendApplicationPause(true);
    app.Loading().SetShowFakeLoading(c.message);
    // An immediate removal is checked without a step, since SecondsUntilGone cannot report less
    // than one frame.
    if (c.secondsUntilGone == 0)
        EXPECT_FALSE(app.Shown());
    else
        EXPECT_NEAR(app.SecondsUntilGone(), c.secondsUntilGone, 0.02f);
    EXPECT_TRUE(FakeLoading::In(*app.world).showFakeLoading);
    bool logged = false;
    for (const std::string& text : app.LogTexts())
        logged = logged || text.rfind("FakeLoading:", 0) == 0;
    EXPECT_EQ(logged, c.logged);
}

// A valid number such as 0.5 is the wait in seconds. Text that is no number and a negative number
// both fall back to two seconds and leave a log line.
INSTANTIATE_TEST_SUITE_P(FakeLoading, SetShowFakeLoadingMessage,
                         testing::Values(MessageCase{"", 0, false}, MessageCase{"0.5", 0.5f, false},
                                         MessageCase{"soon", 2, true}, MessageCase{"-1", 2, true}));

TEST(FakeLoading, SetShowFakeLoadingTurnsItOnForTheNextPause) {
    Overlay app(false);
    app.Loading().SetShowFakeLoading("");
    EXPECT_FALSE(app.Shown());
    app.world->SendApplicationPause(true);
    EXPECT_TRUE(app.Shown());
}

TEST(FakeLoading, OverlayPiecesStandInFrontOfEachScenesCamera) {
    Overlay app;
    app.world->scenes.LoadNow("Level");
    app.Step();
    SceneObject& overlay = *app.Loading().Object().GetChild(0);
    // The pieces follow the camera of the scene now loaded, one unit further along z: a camera at
    // -10 puts them at -9.
    const float z = Camera::Main(*app.world)->Object().WorldPosition().z + 1;
    EXPECT_FLOAT_EQ(overlay.GetChild(0)->localPosition.z, z);
    EXPECT_FLOAT_EQ(overlay.GetChild(1)->localPosition.z, z);
    EXPECT_EQ(app.world->FindObjectsOfType<FakeLoading>().size(), 1u);
    EXPECT_TRUE(app.Loading().Object().IsPersistent());
}

} // namespace
