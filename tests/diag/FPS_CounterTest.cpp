/*
 * Checks the frame rate display: its text and colour at steady rates, its behaviour while the game
 * time stands still, and switching it on and off. The tests create it through ShowFpsCounter or
 * ToggleFpsCounter and then look up its objects by name, so those names are part of what is
 * tested.
 */
#include "diag/FPS_Counter.h"

#include "engine/ui/Ui.h"
#include "scenes/FpsCounterObject.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

struct RateCase {
    int framesPerSecond;
    const char* shown;
    Color color;
};

class FrameRateColours : public testing::TestWithParam<RateCase> {};

TEST_P(FrameRateColours, ShowsTheRateWithTwoDecimalsInItsColour) {
    const RateCase& c = GetParam();
    AppWorld app;
    ShowFpsCounter(*app.world, true);
    // As many frames as the rate, each 1/rate long, add up to one second, after which the label
    // must show the rate.
    const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
    app.Step(c.framesPerSecond, dt);
    Text& label = *app.world->Find("FPS_Text")->GetComponent<Text>();
    EXPECT_EQ(label.text, c.shown);
    EXPECT_EQ(label.color, c.color);
}

const Color yellow{1, 1, 0, 1};
const Color green{0, 1, 0, 1};

// The cases lie on both sides of each limit: 14 is red and 15 yellow, 24 is yellow and 25 green. A
// limit therefore belongs to the faster band.
INSTANTIATE_TEST_SUITE_P(FPS_Counter, FrameRateColours,
                         testing::Values(RateCase{10, "10.00 FPS", Color::Red()},
                                         RateCase{14, "14.00 FPS", Color::Red()},
                                         RateCase{15, "15.00 FPS", yellow}, RateCase{24, "24.00 FPS", yellow},
                                         RateCase{25, "25.00 FPS", green}, RateCase{60, "60.00 FPS", green}));

TEST(FPS_Counter, KeepsCountingWhileTheGameStandsAndShowsTheScreenSizeOnce) {
    AppWorld app;
    // With a scale of 0 the scaled time does not move, so a rate of 60 can only come from unscaled
    // time.
    app.world->SetTimeScale(0);
    ShowFpsCounter(*app.world, true);
    app.Step(60);
    EXPECT_EQ(app.world->Find("FPS_Text")->GetComponent<Text>()->text, "60.00 FPS");
    EXPECT_EQ(app.world->Find("ScreenResolution")->GetComponent<Text>()->text, "720      1280");
}

TEST(FPS_Counter, ToggleShowsAndHidesOneDisplayThatOutlivesScenes) {
    AppWorld app;
    ToggleFpsCounter(*app.world);
    EXPECT_NE(app.world->Find("FPS_Text"), nullptr);
    ToggleFpsCounter(*app.world);
    EXPECT_EQ(app.world->Find("FPS_Text"), nullptr);
    ToggleFpsCounter(*app.world);
    SceneObject* shown = app.world->Find("FPS_Text");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsPersistent());
    // A single child after the second showing means that hiding did not leave the first display
    // behind.
    EXPECT_EQ(app.world->Find("FPSCounter")->ChildCount(), 1);
}

} // namespace
