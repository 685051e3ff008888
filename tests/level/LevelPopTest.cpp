/*
 * Checks pops against the real level scene rather than one built by hand. PopLevel has balloons
 * made from the level's own template until the wanted kind turns up, then taps them through the
 * world's touch input, so each pop takes the same path as a player's finger. The tests then run
 * some frames and read the outcome from the score, the holders, the timer label or the pooled
 * labels. Frames have to pass between a tap and checks on objects that are released or removed
 * later.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/Baloon.h"
#include "level/BaloonParticle.h"
#include "level/FingerPower.h"
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "sound/SoundManager.h"
#include "tests/support/LevelFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The real level with its spawners stopped, so that a test places the balloons it needs.
struct PopLevel : StoppedLevel {
    LevelManager* level = &StoppedLevel::Level();

    // A still balloon from the level's template whose creation rolled the kind; the others rolled
    // on the way are removed.
    SceneObject& Spawn(int kind, Vec2 at) {
        // The loop has no limit: a kind that the template never rolls would keep the test here for
        // good.
        for (;;) {
            SceneObject& b = world.Instantiate(level->baloonPrefab, {}, 0, level->baloonsHolder.Get());
            if (b.GetComponent<Baloon>()->baloonType != kind) {
                world.Destroy(b);
                continue;
            }
            b.localPosition = {at.x, at.y, 0};
            b.GetComponent<Baloon>()->movingSpeed = 0;
            Run(2);
            return b;
        }
    }

    // Objects laid out under a canvas are aimed at by the centre of their screen rectangle. All
    // others go through the main camera from their world position.
    Vec2 ScreenOf(const SceneObject& object) {
        if (auto* rect = object.GetComponent<RectTransform>(); rect && Canvas::Of(object))
            return rect->ScreenRect().Center();
        return Camera::Main(world)->WorldToScreenPoint(object.WorldPosition());
    }

    void Tap(const SceneObject& object) {
        // The finger is present for one frame as Began, then the list is emptied without an Ended
        // phase. The second frame runs with no touch.
        world.input.EditTouches() = {{0, TouchPhase::Began, ScreenOf(object)}};
        Run(1);
        world.input.EditTouches().clear();
        Run(1);
    }
};

TEST(LevelPop, SceneHasTenPierceHandlersWithSlotZeroOnTheMainCamera) {
    PopLevel scene;
    auto handlers = scene.world.FindObjectsOfType<FingerPower>();
    ASSERT_EQ(handlers.size(), 10u);
    std::vector<bool> slots(10, false);
    for (FingerPower* h : handlers) {
        EXPECT_TRUE(h->pierce);
        ASSERT_GE(h->slot, 0);
        ASSERT_LT(h->slot, 10);
        slots[static_cast<size_t>(h->slot)] = true;
    }
    // Ten handlers filling ten flags means that each slot is used exactly once; a duplicate would
    // leave another flag unset.
    EXPECT_EQ(std::count(slots.begin(), slots.end(), true), 10);
    EXPECT_EQ(Camera::Main(scene.world)->Object().GetComponent<FingerPower>()->slot, 0);
    EXPECT_NE(SoundManager::Instance(scene.world), nullptr);
}

TEST(LevelPop, ToyBalloonOfTheTemplateDropsItsToyForACatch) {
    PopLevel scene;
    SceneObject& toyBaloon = scene.Spawn(1, {-60, 100});
    ASSERT_EQ(toyBaloon.ChildCount(), 3);
    SceneObject& toy = *toyBaloon.GetChild(2);
    // Noted before the taps, because the message below needs it when the toy's balloon is already
    // expected to be gone.
    bool animated = toy.GetComponent<Animator>() != nullptr;
    scene.Tap(*toyBaloon.GetChild(0));
    EXPECT_EQ(scene.level->pointsScored, 1);
    EXPECT_EQ(toyBaloon.Parent(), scene.level->toysHolder.Get());
    scene.Run(8);
    // One of the three children has gone by now. The toy was fetched by index earlier, so the
    // shift in positions does not matter.
    ASSERT_EQ(toyBaloon.ChildCount(), 2);
    Ref<SceneObject> ref = &toyBaloon;
    scene.Tap(*toy.GetChild(0));
    // One point from the pop and three from the catch make 4.
    EXPECT_EQ(scene.level->pointsScored, 4) << (animated ? "animated toy" : "falling toy");
    EXPECT_FALSE(ref);
}

TEST(LevelPop, ClusterOfTheTemplateReleasesPoppableInnerBalloons) {
    PopLevel scene;
    SceneObject& cluster = scene.Spawn(2, {-60, 100});
    scene.Tap(*cluster.GetChild(0));
    EXPECT_EQ(scene.level->pointsScored, 1);
    scene.Run(12);
    std::vector<SceneObject*> released;
    for (auto& child : scene.level->baloonsHolder->Children())
        if (child->tag == "InnerBaloon")
            released.push_back(child.get());
    ASSERT_EQ(released.size(), 3u);
    SceneObject& inner = *released.front();
    // Stopped so that the balloon stays where the tap will aim.
    inner.GetComponent<Baloon>()->movingSpeed = 0;
    int kind = inner.GetComponent<Baloon>()->baloonType;
    scene.Run(1);
    scene.Tap(*inner.GetChild(0));
    // The cluster gave 1 point. The inner kind is not chosen by the test, so only a lower bound of
    // one more point is checked.
    EXPECT_GE(scene.level->pointsScored, 2) << "inner kind " << kind;
}

TEST(LevelPop, CloudsOfTheSceneBlockTouches) {
    PopLevel scene;
    SceneObject* cloud = scene.world.Find("Clouds/#0");
    ASSERT_NE(cloud, nullptr);
    // The balloon takes the cloud's own coordinates, so the touch aimed at it meets the cloud as
    // well.
    SceneObject& b = scene.Spawn(0, {cloud->localPosition.x, cloud->localPosition.y});
    scene.Tap(*b.GetChild(0));
    EXPECT_EQ(scene.level->pointsScored, 0);
}

// 1:01 is 61 seconds, and losing 5 leaves 56. Only the first five characters are compared, since
// the hundredths keep running; starting them at 50 lets the tap's frames pass without changing the
// second.
TEST(LevelPop, LoseTimeAtOneMinuteOneBorrowsFromTheMinuteAndTheGameGoesOn) {
    PopLevel scene;
    Timer& timer = *scene.level->timer;
    SceneObject& b = scene.Spawn(4, {-60, 100});
    timer.minutes = 1;
    timer.seconds = 1;
    timer.miliseconds = 50;
    scene.Tap(*b.GetChild(0));
    scene.Run(1);
    EXPECT_FALSE(LevelManager::In(scene.world).gameOver);
    EXPECT_EQ(scene.world.Find("TimerText")->GetComponent<Text>()->text.substr(0, 5), "0:56:");
}

// The floating time labels say what a pop really adds or takes away.
TEST(LevelPop, TimeLabelsShowTheLevelsAmounts) {
    PopLevel scene;
    scene.level->addTimeAmount = 7;
    scene.level->substractTimeAmount = 2.5f;
    scene.Tap(*scene.Spawn(3, {-200, 100}).GetChild(0));
    scene.Tap(*scene.Spawn(4, {200, 100}).GetChild(0));
    // Finds the first label in use in a pool and reads the text two levels below it. The fallback
    // string makes a missing label show up as a plain mismatch.
    auto shown = [&](const char* pool) {
        for (auto& label : scene.world.Find(pool)->Children())
            if (label->GetComponent<BaloonParticle>()->active)
                return label->GetChild(0)->GetChild(0)->GetComponent<Text>()->text;
        return std::string("none active");
    };
    EXPECT_EQ(shown("AddTimeLabels"), "+7s");
    EXPECT_EQ(shown("LoseTimeLabels"), "-2.5s");
}

} // namespace
