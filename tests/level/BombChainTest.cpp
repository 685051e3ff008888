/*
 * Tests what a bomb, kind 5, does to the balloons around it. PopFixture places balloons at given
 * points, a tap drives the finger's handling, and the tests then read score, sounds, busy effect
 * elements and which objects are left. With the first fixture argument true, a touched bomb goes
 * in the same frame, pops targets less than 500 units away and sets off the bombs among them.
 * Popped targets lose their collider at once and are removed about 0.1 s later, so
 * RunSeconds(0.11f) steps just past that removal.
 */
#include "PopFixture.h"

#include <gtest/gtest.h>

namespace {

// A Ref turns false once its object is destroyed, so it can be asked at any time, unlike a plain
// reference.
bool Alive(const Ref<SceneObject>& r) {
    return static_cast<bool>(r);
}

TEST(BombChain, LoneBombPopsEverythingInRangeOnceAndGoesInTheSameFrame) {
    PopFixture scene(true, 8);
    Ref<SceneObject> bomb = &scene.AddBaloon(5, {0, 0});
    Ref<SceneObject> near1 = &scene.AddBaloon(0, {300, 0});
    Ref<SceneObject> near2 = &scene.AddBaloon(0, {0, -499});
    Ref<SceneObject> edge = &scene.AddBaloon(0, {300, 400}); // exactly 500 away: out of range
    Ref<SceneObject> far = &scene.AddBaloon(0, {-700, 0});
    scene.Tap(Vec2{0, 0});

    EXPECT_FALSE(Alive(bomb));
    // One point for each plain target at 300 and 499, and none for the bomb. The balloon at (300,
    // 400) is sqrt(90000 + 160000) = 500 away and does not count.
    EXPECT_EQ(scene.Score(), 2);
    EXPECT_EQ(scene.Plays("BombSound"), 1);
    EXPECT_EQ(scene.Plays("BaloonPop"), 0);
    EXPECT_EQ(PopFixture::Busy(scene.level->bombParticlesPool), 1);
    // Two targets, plus the end of the bomb's own pop.
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 3);
    EXPECT_EQ(PopFixture::Busy(scene.level->addPointsAnimationsPool), 2);
    // Both work lists are left empty, so nothing carries over into the next touch.
    EXPECT_TRUE(scene.finger->listOfBombs.empty());
    EXPECT_TRUE(scene.finger->listOfObjectsThatNeedCallingClickOn.empty());
    EXPECT_EQ(scene.world.Find("GamePanel")->GetComponent<Animator>()->CurrentState(), "Bomb");
    // What the chain popped can no longer be touched while it waits for its removal.
    EXPECT_FALSE(near1->GetChild(0)->GetComponent<Collider2D>()->Enabled());

    scene.RunSeconds(0.11f);
    EXPECT_FALSE(Alive(near1));
    EXPECT_FALSE(Alive(near2));
    EXPECT_TRUE(Alive(edge));
    EXPECT_TRUE(Alive(far));
}

TEST(BombChain, BalloonsUnderTheTouchAndInTheBlastScoreOnce) {
    // Plain balloon drawn above the bomb (popped by the touch, then reached by the blast) and
    // below it (popped by the blast, then reached by the rest of the touch).
    for (bool plainFirst : {true, false}) {
        PopFixture scene(true, 8);
        Ref<SceneObject> bomb, plain;
        // A balloon added later is drawn on top, so the order of the two calls picks the case.
        if (plainFirst) {
            bomb = &scene.AddBaloon(5, {0, 0});
            plain = &scene.AddBaloon(0, {10, 0});
        } else {
            plain = &scene.AddBaloon(0, {10, 0});
            bomb = &scene.AddBaloon(5, {0, 0});
        }
        scene.Tap(Vec2{0, 0});
        EXPECT_EQ(scene.Score(), 1) << (plainFirst ? "plain on top" : "bomb on top");
        scene.Tap(Vec2{10, 0}); // a second finger before the removal
        EXPECT_EQ(scene.Score(), 1);
        scene.RunSeconds(0.11f);
        EXPECT_FALSE(Alive(plain));
    }
}

TEST(BombChain, TwoBombsGoTogetherAndASharedTargetPopsOnce) {
    PopFixture scene(true, 8);
    Ref<SceneObject> first = &scene.AddBaloon(5, {0, 0});
    Ref<SceneObject> second = &scene.AddBaloon(5, {300, 0});
    // The shared target is about 180 from both bombs. The next one is 700 from the first and 400
    // from the second, so it goes only because the second bomb goes off too; the score is 1 + 1.
    Ref<SceneObject> shared = &scene.AddBaloon(0, {150, 100});
    Ref<SceneObject> secondOnly = &scene.AddBaloon(0, {700, 0});
    scene.Tap(Vec2{0, 0});
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(Alive(second));
    EXPECT_EQ(scene.Score(), 2);
    EXPECT_EQ(PopFixture::Busy(scene.level->bombParticlesPool), 2);
    scene.RunSeconds(0.11f);
    EXPECT_FALSE(Alive(shared));
    EXPECT_FALSE(Alive(secondOnly));
}

TEST(BombChain, ThreeBombsInALineLeaveTheFarOneInPlay) {
    PopFixture scene(true, 8);
    // Neighbours are 400 apart and the two ends 800. Tapping one end sets off the middle bomb, but
    // the bomb reached from the middle one gets just a particle: it keeps its collider and can
    // still be tapped.
    Ref<SceneObject> end = &scene.AddBaloon(5, {-400, 0});
    Ref<SceneObject> middle = &scene.AddBaloon(5, {0, 0});
    Ref<SceneObject> far = &scene.AddBaloon(5, {400, 0});
    scene.Tap(Vec2{-400, 0});
    EXPECT_FALSE(Alive(end));
    EXPECT_FALSE(Alive(middle));
    ASSERT_TRUE(Alive(far));
    EXPECT_EQ(scene.Score(), 0);
    EXPECT_EQ(PopFixture::Busy(scene.level->bombParticlesPool), 2);
    // The far bomb's target particle, plus the end of the popped bomb's pop.
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 2);

    scene.RunSeconds(0.5f);
    ASSERT_TRUE(Alive(far));
    EXPECT_TRUE(far->GetChild(0)->GetComponent<Collider2D>()->Enabled());
    scene.Tap(Vec2{400, 0});
    EXPECT_FALSE(Alive(far));
}

TEST(BombChain, TargetsScoreByKindWithoutSoundsOfTheirOwn) {
    PopFixture scene(true, 8);
    scene.timer->seconds = 30;
    scene.level->pointsMultiplier = 2;
    scene.AddBaloon(5, {0, 0});
    Ref<SceneObject> addTime = &scene.AddBaloon(3, {100, 0});
    Ref<SceneObject> loseTime = &scene.AddBaloon(4, {-100, 0});
    Ref<SceneObject> plain = &scene.AddBaloon(0, {0, 100});
    scene.Tap(Vec2{0, 0});
    EXPECT_EQ(scene.Score(), 2);
    // 30 + 5 - 3 = 32: the time balloons change the timer and score nothing, while the plain one
    // scores 1 * 2 with the multiplier.
    EXPECT_FLOAT_EQ(scene.timer->seconds, 32);
    EXPECT_EQ(PopFixture::Busy(scene.level->addTimeAnimationsPool), 1);
    EXPECT_EQ(PopFixture::Busy(scene.level->loseTimeAnimationsPool), 1);
    EXPECT_EQ(PopFixture::Busy(scene.level->addPointsAnimationsPool), 1);
    for (const char* source : {"BaloonPop", "PlusSec", "MinusSec", "ToyPop"})
        EXPECT_EQ(scene.Plays(source), 0) << source;
    scene.RunSeconds(0.11f);
    EXPECT_FALSE(Alive(addTime));
    EXPECT_FALSE(Alive(loseTime));
    EXPECT_FALSE(Alive(plain));
}

TEST(BombChain, ToysAreCaughtWholeOnceLooseAndDroppedWhileCarried) {
    PopFixture scene(true, 8);
    scene.AddBaloon(5, {0, 0});
    // A falling toy balloon whose body is gone, under the toys' holder.
    SceneObject& loose = scene.AddToyBaloon({200, 0}, false, scene.toys);
    scene.world.Destroy(*loose.GetChild(0));
    Ref<SceneObject> looseRef = &loose;
    SceneObject& carried = scene.AddToyBaloon({-200, 0});
    Ref<SceneObject> carriedBody = carried.GetChild(0);
    Ref<SceneObject> carriedRef = &carried;
    scene.Step();
    scene.level->pointsMultiplier = 2;
    scene.Tap(Vec2{0, 0});
    // The loose toy has no body left, so it is caught whole for 3. The carried one still has its
    // body, which the blast pops for 1 while the toy starts to fall. Doubled, this makes 6 + 2 =
    // 8.
    EXPECT_EQ(scene.Score(), 3 * 2 + 1 * 2);
    EXPECT_EQ(scene.LogLines("Igrackica"), 1);
    EXPECT_EQ(scene.LogLines("Samo balon kod igrackice"), 1);
    EXPECT_EQ(carried.Parent(), scene.toys);
    EXPECT_FLOAT_EQ(carried.GetComponent<Baloon>()->movingSpeed, -500);
    EXPECT_EQ(scene.Plays("ToyPop"), 0);
    scene.RunSeconds(0.11f);
    EXPECT_FALSE(Alive(looseRef));
    EXPECT_FALSE(Alive(carriedBody));
    EXPECT_TRUE(Alive(carriedRef));
}

TEST(BombChain, ClusterInRangeSpreadsAndReleasesItsInnerBalloons) {
    PopFixture scene(true, 8);
    scene.AddBaloon(5, {0, 0});
    SceneObject& cluster = scene.AddCluster({200, 0}, 3);
    SceneObject& more = *cluster.GetChild(1)->GetChild(0);
    std::vector<Ref<SceneObject>> inner = {more.GetChild(0), more.GetChild(1), more.GetChild(2)};
    Ref<SceneObject> clusterRef = &cluster;
    scene.Tap(Vec2{0, 0});
    EXPECT_EQ(scene.Score(), 1);
    // The spread starts at once, but the inner balloons stay under the cluster until its delayed
    // release, which has moved them to the balloons' holder by 0.2 s.
    EXPECT_EQ(more.GetComponent<Animator>()->CurrentState(), "BaloonsSpread");
    for (auto& r : inner)
        EXPECT_EQ(r->Parent(), &more);
    scene.RunSeconds(0.2f);
    EXPECT_FALSE(Alive(clusterRef));
    for (auto& r : inner) {
        ASSERT_TRUE(Alive(r));
        EXPECT_EQ(r->Parent(), scene.balloons);
    }
}

TEST(BombChain, SingleHitBombScoresItselfAndGetsABalloonParticle) {
    PopFixture scene(false, 8);
    Ref<SceneObject> bomb = &scene.AddBaloon(5, {0, 0});
    scene.AddBaloon(0, {0, 300});
    scene.Tap(Vec2{0, 0});
    EXPECT_FALSE(Alive(bomb));
    // In this mode the bomb is worth a point itself, so bomb and target make 2, and it takes
    // ordinary balloon particles in place of a bomb one.
    EXPECT_EQ(scene.Score(), 2);
    EXPECT_EQ(PopFixture::Busy(scene.level->bombParticlesPool), 0);
    // Target, bomb removal, end of the bomb's pop.
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 3);
    EXPECT_EQ(scene.world.Find("GamePanel")->GetComponent<Animator>()->CurrentState(), "");
}

TEST(BombChain, DelayedBombPopsItsSurroundingsAndLeavesItselfAlone) {
    PopFixture scene(true, 8);
    SceneObject& bomb = scene.AddBaloon(5, {0, 0});
    Ref<SceneObject> bombRef = &bomb;
    Ref<SceneObject> near = &scene.AddBaloon(0, {100, 0});
    Ref<SceneObject> far = &scene.AddBaloon(0, {900, 0});
    // Starts the routine directly, without a touch. It has popped nothing after two frames and has
    // fired by the fourth; the bomb is passed by pointer and must live that long.
    scene.finger->StartRoutine("CallDestroyBaloonsWithBombAfterDelay",
                               scene.finger->CallDestroyBaloonsWithBombAfterDelay(&bomb));
    scene.Step(2);
    EXPECT_EQ(scene.Score(), 0);
    scene.Step(2);
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_TRUE(scene.finger->listOfObjectsThatNeedCallingClickOn.empty());
    scene.RunSeconds(0.11f);
    EXPECT_TRUE(Alive(bombRef));
    EXPECT_FALSE(Alive(near));
    EXPECT_TRUE(Alive(far));
}

TEST(BombChain, ReleaseOfAClusterGoneBeforeItFiresDoesNothing) {
    PopFixture scene(true);
    SceneObject& cluster = scene.AddCluster({0, 0});
    scene.Tap(Vec2{0, 0});
    // Takes the inner balloons with it, as they hang under the cluster; the pending release must
    // then add nothing to the holder.
    scene.world.Destroy(cluster);
    scene.RunSeconds(0.3f);
    EXPECT_EQ(scene.balloons->ChildCount(), 0);
}

// A cluster already popped (by a touch or a first bomb) is reached by a bomb before its release.
struct LateBombCase {
    bool firstPopByBomb;
    // Time from the first pop to the tap on the later bomb.
    float secondsLater;
};

class LateBomb : public testing::TestWithParam<LateBombCase> {};

TEST_P(LateBomb, ClusterBetweenPopAndReleaseScoresOnceAndItsInnerBalloonsStayPoppable) {
    const LateBombCase& c = GetParam();
    PopFixture scene(true, 8);
    SceneObject& cluster = scene.AddCluster({0, 0}, 2);
    Ref<SceneObject> clusterRef = &cluster;
    SceneObject& more = *cluster.GetChild(1)->GetChild(0);
    std::vector<Ref<SceneObject>> inner = {more.GetChild(0), more.GetChild(1)};
    if (c.firstPopByBomb) {
        scene.AddBaloon(5, {0, 300});
        scene.Tap(Vec2{0, 300});
    } else {
        scene.Tap(Vec2{0, 0});
    }
    ASSERT_EQ(scene.Score(), 1);
    scene.RunSeconds(c.secondsLater);
    // Lies 300 from the cluster, within range. The score must stay at 1, since the cluster has
    // already been counted.
    scene.AddBaloon(5, {-300, 0});
    scene.Tap(Vec2{-300, 0});
    EXPECT_EQ(scene.Score(), 1);
    scene.RunSeconds(0.3f);
    EXPECT_FALSE(Alive(clusterRef));
    int expected = 1;
    for (auto& r : inner) {
        ASSERT_TRUE(Alive(r));
        ASSERT_EQ(r->Parent(), scene.balloons);
        EXPECT_TRUE(r->GetChild(0)->GetComponent<Collider2D>()->Enabled());
        // Each of the two released balloons adds one point, taking the score to 2 and then 3.
        scene.TapObject(*r->GetChild(0));
        EXPECT_EQ(scene.Score(), ++expected);
    }
}

// 0.03 s falls before the 0.1 s removal of what was popped; 0.11 and 0.125 fall after it but
// before the release.
INSTANTIATE_TEST_SUITE_P(BombChain, LateBomb,
                         testing::Values(LateBombCase{false, 0.03f}, LateBombCase{false, 0.125f},
                                         LateBombCase{false, 0.11f}, LateBombCase{true, 0.03f},
                                         LateBombCase{true, 0.125f}));

} // namespace
