/*
 * Tests what a touch does to each kind of balloon in the two touch modes. A pierce touch can pop
 * several overlapping balloons but is stopped by a cloud; a single-hit touch takes the topmost
 * object alone. A pop has two stages that the tests tell apart: at once the collider goes off and
 * score, sound and effects are given, and about 0.1 s later the balloon is removed. In pierce mode
 * a dropped toy waits to be caught, and a popped cluster releases its inner balloons under the
 * balloons' holder.
 */
#include "PopFixture.h"

#include <gtest/gtest.h>

namespace {

// Puts minutes and seconds into one number, so that a change which crosses a minute still shows as
// a plain difference. The timer's milliseconds are left out.
float TimeLeft(const Timer& t) {
    return t.minutes * 60 + t.seconds;
}

// The collider has to sit on the object itself; for a balloon that is its first child, the body,
// not the balloon.
bool ColliderOn(const SceneObject& object) {
    return object.GetComponent<Collider2D>()->Enabled();
}

struct KindCase {
    const char* name;
    bool pierce;
    int kind;
    int score;
    // Change of the timer in seconds, negative for a loss.
    float timeChange;
    const char* sound; // nullptr: none
    // Elements of the three label pools in use right after the tap.
    int pointLabels, addLabels, loseLabels;
    bool removed; // the whole balloon is gone 0.1 s later
};

class PopByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(PopByKind, ScoresSoundsEffectsAndRemoval) {
    const KindCase& c = GetParam();
    PopFixture scene(c.pierce);
    scene.timer->seconds = 30;
    SceneObject& b = scene.AddBaloon(c.kind, {100, -200});
    Ref<SceneObject> ref = &b;
    float before = TimeLeft(*scene.timer);
    scene.Tap(Vec2{100, -200});

    EXPECT_EQ(scene.Score(), c.score);
    EXPECT_FLOAT_EQ(TimeLeft(*scene.timer) - before, c.timeChange);
    // All five sources are checked, so a wrong extra sound fails too. The null test comes first
    // because a std::string must not be built from a null pointer.
    for (const char* source : {"BaloonPop", "PlusSec", "MinusSec", "ToyPop", "BombSound"})
        EXPECT_EQ(scene.Plays(source), c.sound && std::string(c.sound) == source ? 1 : 0) << source;
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 1);
    EXPECT_EQ(PopFixture::Busy(scene.level->addPointsAnimationsPool), c.pointLabels);
    EXPECT_EQ(PopFixture::Busy(scene.level->addTimeAnimationsPool), c.addLabels);
    EXPECT_EQ(PopFixture::Busy(scene.level->loseTimeAnimationsPool), c.loseLabels);
    EXPECT_FALSE(ColliderOn(*b.GetChild(0)));
    // The first element of the pool is lent first and placed where the balloon was.
    EXPECT_EQ(scene.level->baloonParticlesPool[0]->localPosition, (Vec3{100, -200, 0}));

    scene.RunSeconds(0.11f);
    EXPECT_EQ(PopFixture::Gone(ref), c.removed);
}

// Both modes run the same kinds. Single-hit scores a time balloon as 1 and shows no labels, while
// pierce gives it a time label and no point. Kind 9 has no rule of its own: it gets a particle and
// loses its collider, but is still there after the delay. The lambda at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Click, PopByKind,
    ::testing::Values(KindCase{"PiercePlain", true, 0, 1, 0, "BaloonPop", 1, 0, 0, true},
                      KindCase{"PierceAddTime", true, 3, 0, 5, "PlusSec", 0, 1, 0, true},
                      KindCase{"PierceLoseTime", true, 4, 0, -3, "MinusSec", 0, 0, 1, true},
                      KindCase{"PierceDoublePoints", true, 6, 1, 0, nullptr, 0, 0, 0, true},
                      KindCase{"PierceUnknownKind", true, 9, 0, 0, nullptr, 0, 0, 0, false},
                      KindCase{"SingleHitPlain", false, 0, 1, 0, "BaloonPop", 0, 0, 0, true},
                      KindCase{"SingleHitAddTime", false, 3, 1, 5, "PlusSec", 0, 0, 0, true},
                      KindCase{"SingleHitLoseTime", false, 4, 1, -3, "MinusSec", 0, 0, 0, true},
                      KindCase{"SingleHitDoublePoints", false, 6, 1, 0, nullptr, 0, 0, 0, true},
                      KindCase{"SingleHitUnknownKind", false, 9, 0, 0, nullptr, 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Click, PierceTwoOverlappingBalloonsBothPopWithTheirOwnEffects) {
    PopFixture scene(true);
    SceneObject& a = scene.AddBaloon(0, {0, 0});
    SceneObject& b = scene.AddBaloon(0, {20, 0});
    scene.Tap(Vec2{10, 0});
    EXPECT_EQ(scene.Score(), 2);
    EXPECT_EQ(scene.Plays("BaloonPop"), 2);
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 2);
    EXPECT_EQ(PopFixture::Busy(scene.level->addPointsAnimationsPool), 2);
    EXPECT_FALSE(ColliderOn(*a.GetChild(0)));
    EXPECT_FALSE(ColliderOn(*b.GetChild(0)));
}

TEST(Click, SingleHitResolvesOnlyTheTopmostBalloon) {
    PopFixture scene(false);
    SceneObject& below = scene.AddBaloon(0, {0, 0});
    // Added last and therefore on top.
    SceneObject& above = scene.AddBaloon(0, {20, 0});
    scene.Tap(Vec2{10, 0});
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_TRUE(ColliderOn(*below.GetChild(0)));
    EXPECT_FALSE(ColliderOn(*above.GetChild(0)));
}

TEST(Click, CloudBlocksAPierceTouchButOnlyLosesItsColliderToASingleHit) {
    for (bool pierce : {true, false}) {
        SCOPED_TRACE(pierce ? "pierce" : "single-hit");
        PopFixture scene(pierce);
        SceneObject& b = scene.AddBaloon(0, {0, 0});
        SceneObject& cloud = scene.AddCloud({0, 0});
        scene.Tap(Vec2{0, 0});
        EXPECT_EQ(scene.Score(), 0);
        EXPECT_TRUE(ColliderOn(*b.GetChild(0)));
        // A pierce touch leaves the cloud as it was, so a second one is blocked as well. A single
        // hit spends itself on the cloud's collider, and the next one reaches the balloon.
        EXPECT_EQ(ColliderOn(cloud), pierce);
        scene.Tap(Vec2{0, 0});
        EXPECT_EQ(scene.Score(), pierce ? 0 : 1);
    }
}

TEST(Click, PoppedBalloonCannotBePoppedAgainBeforeItIsRemoved) {
    PopFixture scene(true);
    scene.AddBaloon(0, {0, 0});
    scene.Tap(Vec2{0, 0});
    scene.Tap(Vec2{0, 0});
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_EQ(scene.Plays("BaloonPop"), 1);
}

TEST(Click, DoublePointsPoppedInAnOpenWindowScoresTwoAndRestartsIt) {
    PopFixture scene(true);
    scene.AddBaloon(6, {-200, 0});
    scene.AddBaloon(6, {200, 0});
    scene.Tap(Vec2{-200, 0});
    scene.RunSeconds(2);
    scene.Tap(Vec2{200, 0});
    // The first scores 1 and opens the window, the second scores 1 * 2 inside it. The multiplier
    // stays at 2 and does not stack to 4.
    EXPECT_EQ(scene.Score(), 3);
    // The clock has moved on one step by the time Tap returns, hence the step taken off.
    EXPECT_FLOAT_EQ(scene.level->doublePointsStartTime,
                    static_cast<float>(scene.world.time.time - PopFixture::fixedStep));
    EXPECT_EQ(scene.level->pointsMultiplier, 2);
}

TEST(Click, PierceToyBalloonDropsItsToyWhichIsCaughtOnceTheBodyIsGone) {
    PopFixture scene(true);
    SceneObject& b = scene.AddToyBaloon({0, 0});
    SceneObject& toy = *b.GetChild(2);
    Ref<SceneObject> ref = &b;
    Ref<SceneObject> body = b.GetChild(0);
    // The touch covers body and toy: the body pops, the toy is skipped while the body is there.
    scene.Tap(Vec2{0, 0});
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_EQ(b.Parent(), scene.toys);
    EXPECT_FLOAT_EQ(b.GetComponent<Baloon>()->movingSpeed, -500);
    EXPECT_EQ(toy.GetChild(0)->GetComponent<Image>()->color, Color::White());
    EXPECT_TRUE(ColliderOn(toy));
    EXPECT_EQ(scene.Plays("ToyPop"), 0);

    scene.RunSeconds(0.11f);
    EXPECT_FALSE(body);
    ASSERT_TRUE(ref);
    EXPECT_EQ(b.ChildCount(), 2);
    scene.level->pointsMultiplier = 2;
    scene.TapObject(toy);
    // The toy is worth 3, doubled to 6 by the multiplier, while its label still shows the bare +3.
    EXPECT_EQ(scene.Score(), 1 + 6);
    EXPECT_EQ(scene.Plays("ToyPop"), 1);
    EXPECT_FALSE(ref);
    // The +1 label of the body's pop may still be in use, so the pool is searched rather than read
    // at a fixed index. Free elements are passed over, as they can hold old text.
    bool labelOfThree = false;
    for (auto& element : scene.level->addPointsAnimationsPool)
        if (element->GetComponent<BaloonParticle>()->active &&
            element->GetChild(0)->GetChild(0)->GetComponent<Text>()->text == "+3")
            labelOfThree = true;
    EXPECT_TRUE(labelOfThree);
}

TEST(Click, PierceAnimatedToyStandsAndIsCaughtWhereItIsSeen) {
    PopFixture scene(true);
    SceneObject& b = scene.AddToyBaloon({0, 0}, true);
    SceneObject& toy = *b.GetChild(2);
    scene.Tap(Vec2{0, 0});
    EXPECT_FLOAT_EQ(b.GetComponent<Baloon>()->movingSpeed, 0);
    EXPECT_EQ(toy.GetComponent<Animator>()->CurrentState(), "FallingObjectActive");
    scene.RunSeconds(1.5f); // every element free again
    // Moves the toy away from its parent, which stands still at the origin, to show that the catch
    // and its effects use the toy's own place. With the pools free again, element 0 is the one
    // lent.
    toy.localPosition = {0, -120, 0};
    scene.Step();
    scene.TapObject(toy);
    EXPECT_EQ(scene.Score(), 4);
    EXPECT_EQ(scene.level->baloonParticlesPool[0]->localPosition, (Vec3{0, -120, 0}));
    EXPECT_EQ(scene.level->addPointsAnimationsPool[0]->localPosition, (Vec3{0, -120, 0}));
}

TEST(Click, SingleHitCatchesAToyAtAnyTimeWithoutEffects) {
    PopFixture scene(false);
    SceneObject& b = scene.AddToyBaloon({0, 0});
    Ref<SceneObject> ref = &b;
    scene.Tap(Vec2{0, 0}); // the toy is drawn over the body
    // A toy scores 3 here too, but it is caught while the body is still there, and the whole
    // balloon is gone within the same tap.
    EXPECT_EQ(scene.Score(), 3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.Plays("ToyPop"), 0);
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 0);
}

TEST(Click, InnerBalloonsArePoppableInPierceModeOnlyOnceReleased) {
    PopFixture scene(true);
    SceneObject& cluster = scene.AddCluster({0, 0});
    SceneObject& more = *cluster.GetChild(1)->GetChild(0);
    Ref<SceneObject> inner = more.GetChild(0);
    // This third child is not released and goes away with the cluster.
    Ref<SceneObject> leftover = more.GetChild(2);
    Ref<SceneObject> clusterRef = &cluster;
    scene.Tap(Vec2{0, 0}); // covers the cluster's body and both inner balloons
    EXPECT_EQ(scene.Score(), 1);
    EXPECT_EQ(more.GetComponent<Animator>()->CurrentState(), "BaloonsSpread");
    EXPECT_TRUE(ColliderOn(*inner->GetChild(0)));

    scene.RunSeconds(0.2f);
    EXPECT_FALSE(clusterRef);
    EXPECT_FALSE(leftover);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Parent(), scene.balloons);
    float speed = inner->GetComponent<Baloon>()->movingSpeed;
    EXPECT_GE(speed, scene.level->minBaloonSpeed);
    EXPECT_LE(speed, scene.level->maxBaloonSpeed);

    // Stops the balloon, which got a speed of its own on release, so that it stays where it is
    // tapped.
    inner->GetComponent<Baloon>()->movingSpeed = 0;
    scene.Step();
    scene.TapObject(*inner->GetChild(0));
    EXPECT_EQ(scene.Score(), 2);
    scene.TapObject(*inner->GetChild(0)); // again before it is removed: popped once only
    EXPECT_EQ(scene.Score(), 2);
    scene.RunSeconds(0.11f);
    EXPECT_FALSE(inner);
}

TEST(Click, SingleHitPopsAnInnerBalloonStillInsideItsCluster) {
    PopFixture scene(false);
    SceneObject& cluster = scene.AddCluster({0, 0});
    SceneObject& more = *cluster.GetChild(1)->GetChild(0);
    Ref<SceneObject> inner = more.GetChild(1);
    scene.Step();
    scene.TapObject(*inner->GetChild(0));
    EXPECT_EQ(scene.Score(), 1);
    scene.RunSeconds(0.11f);
    EXPECT_FALSE(inner);
    // The cluster itself was not popped: it is still there as kind 2.
    EXPECT_EQ(cluster.GetComponent<Baloon>()->baloonType, 2);
}

TEST(Click, HierarchiesOutsideTheLayoutEndWithoutACrash) {
    PopFixture scene(true);
    // A collider at the top of the scene, over a balloon: skipped, the balloon still pops.
    SceneObject& loose = scene.world.CreateObject("Loose");
    loose.tag = "PointBaloon";
    // This object hangs outside the balloons' holder, so it has to bring its own scale.
    loose.localScale = {PopFixture::unit, PopFixture::unit, 1};
    loose.AddComponent<CircleCollider2D>().radius = 60;
    scene.AddBaloon(0, {0, 0});
    // A toy balloon without its toy: popped like a plain one, removed whole.
    SceneObject& toyless = scene.world.CreateObject("Toyless", scene.balloons);
    toyless.localPosition = {250, 0, 0};
    toyless.AddComponent<Baloon>().baloonType = 1;
    toyless.tag = "Baloon";
    scene.AddBody(toyless, 50);
    Ref<SceneObject> toylessRef = &toyless;
    // A cluster with only its body: spreads nothing and is removed when its release comes.
    SceneObject& bare = scene.AddBaloon(2, {-250, 0});
    scene.world.Destroy(*bare.GetChild(1));
    scene.world.Destroy(*bare.GetChild(2));
    Ref<SceneObject> bareRef = &bare;
    scene.Step();

    // Three touches handed over together. Each gives one point: the plain balloon under the loose
    // collider, the toyless one and the bare cluster.
    scene.Tap(std::vector<Vec2>{{0, 0}, {250, 0}, {-250, 0}});
    EXPECT_EQ(scene.Score(), 3);
    scene.RunSeconds(0.2f);
    EXPECT_FALSE(toylessRef);
    EXPECT_FALSE(bareRef);
}

TEST(Click, EffectPoolsLendFreeElementsAndDropWhatDoesNotFit) {
    PopFixture scene(true, 2);
    for (int i = 0; i < 3; ++i)
        scene.AddBaloon(0, {static_cast<float>(i) * 10, 0});
    scene.level->pointsMultiplier = 2;
    scene.Tap(Vec2{10, 0});
    // All three balloons score 1 * 2, though just two particles can be lent; running out of
    // effects costs no points.
    EXPECT_EQ(scene.Score(), 6);
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 2);
    for (auto& element : scene.level->addPointsAnimationsPool)
        EXPECT_EQ(element->GetChild(0)->GetChild(0)->GetComponent<Text>()->text, "+1");

    // Labels are free again after 0.4 s, while the particles are still in use then and free by 1.5
    // s.
    scene.RunSeconds(0.4f);
    EXPECT_EQ(PopFixture::Busy(scene.level->addPointsAnimationsPool), 0);
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 2);
    scene.RunSeconds(1.1f);
    EXPECT_EQ(PopFixture::Busy(scene.level->baloonParticlesPool), 0);

    scene.AddBaloon(0, {300, 300});
    scene.Tap(Vec2{300, 300});
    // Lending starts from the front of the pool, so element 0 is used again and element 1 stays
    // free.
    EXPECT_TRUE(scene.level->baloonParticlesPool[0]->GetComponent<BaloonParticle>()->active);
    EXPECT_FALSE(scene.level->baloonParticlesPool[1]->GetComponent<BaloonParticle>()->active);
    EXPECT_EQ(scene.level->baloonParticlesPool[0]->localPosition, (Vec3{300, 300, 0}));
}

} // namespace
