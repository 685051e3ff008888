/*
 * Feeds touches to a scene built by PopFixture and checks which balloons pop and how the score
 * moves. A test writes touches into the world's input or taps through the fixture, steps the
 * world, then reads the outcome from the balloons, the score and the level's flags. Entries in the
 * touch list stay there across steps, so a test must advance a phase or clear the list itself to
 * imitate a finger that is held or lifted. The last tests turn to the timed side of popping: the
 * double points window, delayed destruction and the lists that a restart empties.
 */
#include "PopFixture.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

namespace {

// A pop shows as a disabled collider on the first child, so the balloon object must still exist
// when this is asked.
bool Popped(const SceneObject& baloon) {
    return !baloon.GetChild(0)->GetComponent<Collider2D>()->Enabled();
}

struct SlotCase {
    const char* name;
    int touchCount;     // touches, one per balloon, each over its own balloon
    int heldSlot;       // this slot's touch is held from an earlier frame; -1 for none
    int expectedPopped; // balloons popped, counted from slot 0 up
};

class SlotPoll : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotPoll, EachSlotResolvesOnlyItsOwnBeginningTouch) {
    const SlotCase& c = GetParam();
    PopFixture scene(true, 16);
    std::vector<SceneObject*> row;
    auto& touches = scene.world.input.EditTouches();
    for (int i = 0; i < c.touchCount; ++i) {
        // Twelve places to a row, 60 apart: slot 0 sits at x = -330 and slot 10 at -330 + 600 =
        // 270, both at y = -400.
        Vec2 at{-330.0f + 60.0f * static_cast<float>(i % 12), -400.0f + 300.0f * static_cast<float>(i / 12)};
        row.push_back(&scene.AddBaloon(0, at));
        // The small radius keeps colliders with centres 60 apart from overlapping, so a touch can
        // count only for its own balloon.
        row.back()->GetChild(0)->GetComponent<CircleCollider2D>()->radius = 25;
        touches.push_back(
            {i, i == c.heldSlot ? TouchPhase::Stationary : TouchPhase::Began, scene.ScreenOf(at)});
    }
    scene.Step();
    int popped = 0;
    for (int i = 0; i < c.touchCount; ++i)
        if (Popped(*row[static_cast<size_t>(i)]))
            ++popped;
    EXPECT_EQ(popped, c.expectedPopped);
    EXPECT_EQ(scene.Score(), c.expectedPopped);
    // The total alone would not tell which balloon was spared, so the held slot's balloon is
    // checked by itself.
    if (c.heldSlot >= 0) {
        EXPECT_FALSE(Popped(*row[static_cast<size_t>(c.heldSlot)]));
    }
    // Index 10 is the eleventh balloon. Together with a total of ten, this shows that the surplus
    // touch is the one dropped.
    if (c.touchCount > 10) {
        EXPECT_FALSE(Popped(*row[10]));
    }
}

INSTANTIATE_TEST_SUITE_P(FingerPower, SlotPoll,
                         ::testing::Values(SlotCase{"TwoFingersSameFrame", 2, -1, 2},
                                           SlotCase{"HeldFirstFingerNewSecond", 2, 0, 1},
                                           SlotCase{"TenFingers", 10, -1, 10},
                                           SlotCase{"EleventhTouchIgnored", 11, -1, 10},
                                           SlotCase{"ThreeTouchesLeaveSlotThreeIdle", 3, -1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FingerPower, HeldFingerPopsOnlyInItsFirstFrameAndSlidingPopsNothing) {
    PopFixture scene(true);
    SceneObject& first = scene.AddBaloon(0, {0, 0});
    SceneObject& second = scene.AddBaloon(0, {250, 0});
    auto& touches = scene.world.input.EditTouches();
    touches = {{0, TouchPhase::Began, scene.ScreenOf({0, 0})}};
    scene.Step();
    // The same finger is now held. Left at Began, it would look like a new touch on every step.
    touches[0].phase = TouchPhase::Stationary;
    scene.Step(3);
    // The finger slides onto the centre of the second balloon, yet a Moved touch must not count as
    // a new press there.
    touches[0] = {0, TouchPhase::Moved, scene.ScreenOf({250, 0})};
    scene.Step(3);
    EXPECT_TRUE(Popped(first));
    EXPECT_FALSE(Popped(second));
    EXPECT_EQ(scene.Score(), 1);
}

struct BlockCase {
    const char* name;
    bool paused;
    bool over;
};

class BlockedTouch : public ::testing::TestWithParam<BlockCase> {};

// The press happens while a flag blocks the game, and the finger stays down after the flag is
// cleared. The missed beginning must not be made up for later.
TEST_P(BlockedTouch, TouchBeganWhileBlockedIsNeverResolved) {
    PopFixture scene(true);
    SceneObject& b = scene.AddBaloon(0, {0, 0});
    scene.Step();
    LevelManager::In(scene.world).gamePaused = GetParam().paused;
    LevelManager::In(scene.world).gameOver = GetParam().over;
    auto& touches = scene.world.input.EditTouches();
    touches = {{0, TouchPhase::Began, scene.ScreenOf({0, 0})}};
    scene.Step();
    LevelManager::In(scene.world).gamePaused = false;
    LevelManager::In(scene.world).gameOver = false;
    touches[0].phase = TouchPhase::Stationary;
    scene.Step(5);
    EXPECT_FALSE(Popped(b));
    EXPECT_EQ(scene.Score(), 0);
}

INSTANTIATE_TEST_SUITE_P(FingerPower, BlockedTouch,
                         ::testing::Values(BlockCase{"Paused", true, false}, BlockCase{"Over", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FingerPower, TouchThatSelectsAButtonPopsNothingBeneathIt) {
    PopFixture scene(true);
    SceneObject& b = scene.AddBaloon(0, {0, 0});
    SceneObject& hud = scene.world.CreateObject("Hud");
    hud.AddComponent<Canvas>().mode = CanvasMode::Overlay;
    SceneObject& pause = scene.world.CreateObject("PauseButton", &hud);
    pause.AddComponent<RectTransform>().sizeDelta = {200, 200};
    pause.AddComponent<Image>();
    pause.AddComponent<Button>();
    scene.Step();
    Vec2 centre = scene.ScreenOf({0, 0});
    // Guards the rest of the test: if the button did not cover this point, an unpopped balloon
    // would say nothing about the interface blocking touches.
    ASSERT_EQ(scene.world.Ui().GraphicAt(centre)->Object().name, "PauseButton");

    scene.TapScreen({centre});
    EXPECT_FALSE(Popped(b));

    // The same tap with the button gone pops the balloon, which proves that the button, not a
    // badly aimed point, stopped the first one.
    pause.SetActive(false);
    scene.TapScreen({centre});
    EXPECT_TRUE(Popped(b));
}

// One finger on the pause button over a balloon, another on a balloon elsewhere, in one frame.
class ButtonFingerBeside : public ::testing::TestWithParam<bool> {};

// Both orders run, so a button press can neither swallow the other finger's touch nor depend on
// which finger is listed first.
TEST_P(ButtonFingerBeside, ButtonFingerPopsNothingAndTheOtherFingerPops) {
    const bool buttonFirst = GetParam();
    PopFixture scene(true);
    SceneObject& under = scene.AddBaloon(0, {0, 0});
    SceneObject& beside = scene.AddBaloon(0, {0, 400});
    SceneObject& hud = scene.world.CreateObject("Hud");
    hud.AddComponent<Canvas>().mode = CanvasMode::Overlay;
    SceneObject& pause = scene.world.CreateObject("PauseButton", &hud);
    pause.AddComponent<RectTransform>().sizeDelta = {200, 200};
    pause.AddComponent<Image>();
    pause.AddComponent<Button>();
    scene.Step();
    Vec2 onButton = scene.ScreenOf({0, 0});
    Vec2 onBalloon = scene.ScreenOf({0, 400});
    scene.TapScreen(buttonFirst ? std::vector<Vec2>{onButton, onBalloon}
                                : std::vector<Vec2>{onBalloon, onButton});
    EXPECT_FALSE(Popped(under));
    EXPECT_TRUE(Popped(beside));
    EXPECT_EQ(scene.Score(), 1);
}

INSTANTIATE_TEST_SUITE_P(FingerPower, ButtonFingerBeside, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ButtonFirst" : "ButtonSecond"; });

// With a window of 1 s opened at time S, the frame at S + 1 still counts double and the one at S +
// 1.25 is the first that does not.
TEST(FingerPower, DoublePointsWindowClosesOnTheFirstFrameAfterItsEnd) {
    PopFixture scene(true);
    scene.level->doublePointsDuration = 1;
    SceneObject& doubler = scene.AddBaloon(6, {0, 0});
    scene.AddBaloon(0, {300, 0});
    scene.AddBaloon(0, {-300, 0});
    constexpr float dt = 0.25f; // exact in binary, so the clock meets S + D exactly
    auto& touches = scene.world.input.EditTouches();
    touches = {{0, TouchPhase::Began, scene.ScreenOf({0, 0})}};
    scene.world.Step(dt);
    touches.clear();
    float start = static_cast<float>(scene.world.time.time);
    EXPECT_FLOAT_EQ(scene.level->doublePointsStartTime, start);
    EXPECT_TRUE(LevelManager::In(scene.world).doublePointsActive);
    EXPECT_TRUE(scene.indicator->ActiveSelf());
    // The balloon that opens the window scores a single point itself; doubling begins with the
    // next pop, which takes the score from 1 to 3.
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_TRUE(Popped(doubler));

    touches = {{0, TouchPhase::Began, scene.ScreenOf({300, 0})}};
    scene.world.Step(dt);
    touches.clear();
    EXPECT_EQ(scene.Score(), 3);

    // A frozen clock holds the window open however long the pause lasts.
    scene.world.SetTimeScale(0);
    // Forty steps of 0.25 would be 10 s on a running clock, ten times the length of the window.
    for (int i = 0; i < 40; ++i)
        scene.world.Step(dt);
    EXPECT_TRUE(LevelManager::In(scene.world).doublePointsActive);
    scene.world.SetTimeScale(1);

    // The clock stands at S + 0.25, so three steps bring it to S + 1, and the loop ends before
    // passing it. The 1e-9 absorbs rounding in the sum.
    while (scene.world.time.time + dt <= start + 1.0 + 1e-9)
        scene.world.Step(dt);
    EXPECT_DOUBLE_EQ(scene.world.time.time, start + 1.0);
    EXPECT_TRUE(LevelManager::In(scene.world).doublePointsActive);
    EXPECT_EQ(scene.level->pointsMultiplier, 2);

    scene.world.Step(dt);
    EXPECT_FALSE(LevelManager::In(scene.world).doublePointsActive);
    EXPECT_EQ(scene.level->pointsMultiplier, 1);
    EXPECT_FALSE(scene.indicator->ActiveSelf());
    // Back to single points, so the score goes from 3 to 4.
    touches = {{0, TouchPhase::Began, scene.ScreenOf({-300, 0})}};
    scene.world.Step(dt);
    EXPECT_EQ(scene.Score(), 4);
}

TEST(FingerPower, DelayedDestroyWaitsOutAPauseAndLeavesAGoneObjectAlone) {
    PopFixture scene(true);
    SceneObject& kept = scene.world.CreateObject("Kept");
    SceneObject& early = scene.world.CreateObject("Early");
    Ref<SceneObject> keptRef = &kept;
    Ref<SceneObject> earlyRef = &early;
    scene.finger->StartRoutine("DestroyObjectAfterDelay", scene.finger->DestroyObjectAfterDelay(&kept));
    scene.finger->StartRoutine("DestroyObjectAfterDelay", scene.finger->DestroyObjectAfterDelay(&early));
    // Destroyed while its routine is still waiting, so that routine later wakes to an object
    // already gone and must do nothing.
    scene.world.Destroy(early);
    scene.world.SetTimeScale(0);
    scene.Step(30);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(earlyRef);
    scene.world.SetTimeScale(1);
    // The frozen frames count for nothing towards the delay: the object outlasts five running
    // frames and is gone after seven.
    scene.Step(5);
    EXPECT_TRUE(keptRef);
    scene.Step(2);
    EXPECT_FALSE(keptRef);
}

TEST(FingerPower, RestartReachesTheSlotZeroHandlerOnTheMainCamera) {
    PopFixture scene(true);
    Camera* camera = Camera::Main(scene.world);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Object().GetComponent<FingerPower>(), scene.finger);
    EXPECT_STREQ(scene.finger->TypeName(), "FingerPower");
    EXPECT_STREQ(scene.handlers[8]->TypeName(), "FingerPower9");
    scene.finger->listOfBombs.emplace_back(&camera->Object());
    size_t capacity = scene.finger->listOfBombs.capacity();
    scene.level->RestartGame();
    EXPECT_TRUE(scene.finger->listOfBombs.empty());
    // Equal capacity means the list was emptied in place, keeping its storage for the next game.
    EXPECT_EQ(scene.finger->listOfBombs.capacity(), capacity);
}

} // namespace
