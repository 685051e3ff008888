/*
 * Tests how a balloon picks its kind, is dressed for it, moves and leaves the screen. A test loads
 * the level scene through LevelFixture, makes balloons from the level's own prefab and steps the
 * world by hand. The kind is settled as the balloon is made, while the look is checked one frame
 * later, after Step(0), a frame in which no time passes. Seeds are fixed, so a random outcome
 * repeats from run to run.
 */
#include "level/Baloon.h"

#include "engine/physics/Physics2D.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/TraceLines.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

// A balloon made as the spawner makes it, under the balloons' holder.
SceneObject& MakeBaloon(LevelFixture& f) {
    LevelManager& level = f.Level();
    SceneObject& b = f.world.Instantiate(level.baloonPrefab, {0, -6, 90}, 0);
    b.SetParent(level.baloonsHolder.Get(), true);
    // Set after the parenting so that the balloon ends with scale 1 in the holder's frame,
    // whatever the move did to it.
    b.localScale = {1, 1, 1};
    return b;
}

// The first balloon of the kind, made under a fixed seed; the others are removed.
SceneObject& BaloonOfKind(LevelFixture& f, int kind) {
    // The rarest kinds of the roll have 1 chance in 60, so 2000 tries all but guarantee one. Kind
    // 6 is not rolled and would end in the failure after the loop, where a further balloon is
    // returned so that the caller still holds a valid reference.
    for (int i = 0; i < 2000; ++i) {
        SceneObject& b = MakeBaloon(f);
        if (b.GetComponent<Baloon>()->baloonType == kind)
            return b;
        f.world.Destroy(b);
    }
    ADD_FAILURE() << "no balloon of kind " << kind;
    return MakeBaloon(f);
}

TEST(Baloon, KindRollGivesTheTableSharesAndNeverDoublePoints) {
    std::array<int, 7> outcomes{};
    for (int r = 0; r < 60; ++r)
        ++outcomes[static_cast<size_t>(Baloon::KindForRoll(r))];
    // The 60 rolls split into 40 plain, 12 toy, 3 cluster, 1 add-time, 3 lose-time and 1 bomb
    // balloon; kind 6, double points, gets none.
    EXPECT_EQ(outcomes, (std::array<int, 7>{40, 12, 3, 1, 3, 1, 0}));

    LevelFixture f(7);
    std::array<int, 7> made{};
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        SceneObject& b = MakeBaloon(f);
        ++made[static_cast<size_t>(b.GetComponent<Baloon>()->baloonType)];
        f.world.Destroy(b);
        if (i % 100 == 99)
            f.world.Step(0);
    }
    for (size_t kind = 0; kind < 7; ++kind) {
        double p = outcomes[kind] / 60.0;
        // The band is five standard deviations to either side: kind 0 expects 2000 of 3000 with a
        // sigma of about 25.8, so being 129 off still passes. For kind 6 sigma is 0, and the
        // remaining 0.5 demands exactly none.
        double sigma = std::sqrt(n * p * (1 - p));
        EXPECT_NEAR(made[kind], n * p, 5 * sigma + 0.5) << "kind " << kind;
    }
    EXPECT_EQ(made[6], 0);
}

TEST(Baloon, DressedForItsKindFromTheNextFrame) {
    LevelFixture f(3);
    LevelManager& level = f.Level();
    std::set<std::string> toyNames;
    for (auto& toy : level.listOfToys)
        toyNames.insert(toy.name);
    for (int kind = 0; kind <= 5; ++kind) {
        SceneObject& b = BaloonOfKind(f, kind);
        Ref<SceneObject> baloon(&b);
        float speed = b.GetComponent<Baloon>()->movingSpeed;
        EXPECT_GE(speed, level.minBaloonSpeed);
        EXPECT_LE(speed, level.maxBaloonSpeed);
        // Only a cluster builds its inner balloons at all.
        EXPECT_EQ(b.Find("InnerBaloons") != nullptr, kind == 2) << kind;
        f.world.Step(0);
        // Stops here if the frame removed the balloon, since b would then refer to a destroyed
        // object.
        ASSERT_TRUE(baloon);
        EXPECT_EQ(b.GetChild(0)->name, "Body") << kind;
        if (kind == 2) {
            ASSERT_EQ(b.ChildCount(), 3);
            EXPECT_EQ(b.GetChild(1)->name, "InnerBaloons");
            EXPECT_EQ(b.GetChild(1)->GetChild(0)->name, "MoreBaloons");
        } else if (kind == 1) {
            ASSERT_EQ(b.ChildCount(), 3);
            EXPECT_EQ(b.GetChild(1)->name, "Icon");
            SceneObject& toy = *b.GetChild(2);
            EXPECT_TRUE(toyNames.count(toy.name)) << toy.name;
            EXPECT_EQ(toy.localPosition, (Vec3{0, 0, 0}));
            EXPECT_EQ(toy.localScale, (Vec3{1, 1, 1}));
            EXPECT_NE(toy.GetChild(0)->GetComponent<Image>(), nullptr);
        } else {
            ASSERT_EQ(b.ChildCount(), 2) << kind;
            EXPECT_EQ(b.GetChild(1)->name, "Icon");
        }
        // The icon object is present for each kind in this loop; for kinds 0 to 2 it is merely
        // invisible, with alpha 0.
        Image& icon = *b.Find("Icon")->GetComponent<Image>();
        if (kind >= 3) {
            const Sprite& want = kind == 3   ? level.addTimeSprite
                                 : kind == 4 ? level.loseTimeSprite
                                             : level.bombSprite;
            EXPECT_EQ(icon.sprite, want);
            EXPECT_EQ(icon.color, Color::White());
        } else {
            EXPECT_EQ(icon.color.a, 0);
        }
        f.world.Destroy(b);
        f.world.Step(0);
    }
}

TEST(Baloon, InnerBaloonsArePlainOrToyAndKeepTheirSpeed) {
    LevelFixture f(5);
    std::set<int> kinds;
    for (int cluster = 0; cluster < 12; ++cluster) {
        SceneObject& b = BaloonOfKind(f, 2);
        f.world.Step(0);
        SceneObject& more = *b.Find("InnerBaloons/MoreBaloons");
        ASSERT_EQ(more.ChildCount(), 3);
        for (auto& inner : more.Children()) {
            auto& kind = *inner->GetComponent<Baloon>();
            kinds.insert(kind.baloonType);
            // Their own speed stays 0, as they are carried along by the cluster they hang under.
            EXPECT_EQ(kind.movingSpeed, 0);
            if (kind.baloonType == 1) {
                ASSERT_EQ(inner->ChildCount(), 3);
                EXPECT_EQ(inner->GetChild(2)->tag, "PointToy");
                EXPECT_EQ(inner->GetChild(2)->localPosition, (Vec3{0, 0, 0}));
            } else {
                EXPECT_EQ(inner->ChildCount(), 2);
            }
        }
        f.world.Destroy(b);
    }
    // The 36 inner balloons must show both kinds under this seed, and no other kind, such as a
    // cluster within a cluster.
    EXPECT_EQ(kinds, (std::set<int>{0, 1}));
}

TEST(Baloon, MovesInItsParentsFrameAfterEachFrameAndStandsAtTimeScaleZero) {
    LevelFixture f;
    SceneObject& b = MakeBaloon(f);
    b.localPosition = {100, 0, 0};
    b.GetComponent<Baloon>()->movingSpeed = 300;
    f.Run(1); // its first frame starts it
    float y = b.localPosition.y;
    // 30 frames of 1/60 s at 300 units a second make 150 units. The start is read after the first
    // frame, so that exactly 30 frames of movement are measured.
    f.Run(30);
    EXPECT_NEAR(b.localPosition.y - y, 150, 0.01);
    EXPECT_EQ(b.localPosition.x, 100);
    f.world.SetTimeScale(0);
    y = b.localPosition.y;
    f.Run(30);
    EXPECT_EQ(b.localPosition.y, y);
}

TEST(Baloon, EdgeTriggersRemoveBaloonsLeavingEitherWay) {
    struct Case {
        float startY, speed;
    };
    // After one second the three stand near 400, -600 and -500, still in view; four more seconds
    // take them past the edges.
    for (Case c : {Case{0, 400}, Case{0, -600}, Case{-200, -300}}) {
        LevelFixture f;
        SceneObject& b = BaloonOfKind(f, 1);
        Ref<SceneObject> baloon(&b);
        b.localPosition = {0, c.startY, 0};
        b.GetComponent<Baloon>()->movingSpeed = c.speed;
        f.RunSeconds(1);
        EXPECT_TRUE(baloon) << "still on screen at " << c.speed;
        f.RunSeconds(4);
        EXPECT_FALSE(baloon) << c.speed;
    }
}

TEST(Baloon, EdgeTriggerLetsOtherObjectsPass) {
    LevelFixture f;
    SceneObject& other = f.world.CreateObject("Kite", f.Level().baloonsHolder.Get());
    // Built with its collider on a child called Body, so that the tag sets it apart from a
    // balloon. Its place must stay within the trigger's reach, or the test proves nothing.
    other.tag = "Kite";
    other.localPosition = {0, 1100, 0};
    SceneObject& part = f.world.CreateObject("Body", &other);
    part.AddComponent<CircleCollider2D>().radius = 50;
    f.RunSeconds(0.5f);
    EXPECT_NE(f.world.Find("Kite"), nullptr);
}

TEST(Baloon, SpawnedBaloonsLeaveThroughTheTop) {
    LevelFixture f;
    f.RunSeconds(15);
    SceneObject& holder = f.Obj("BaloonsHolder");
    // Rising at 260 to 420 units a second, none lives much longer than six seconds.
    EXPECT_LT(holder.ChildCount(), 16);
    // The trigger above the view takes them; it moves with the view's top on taller screens.
    const float topEdge = f.Obj("TopEdge").localPosition.y;
    for (auto& b : holder.Children())
        EXPECT_LT(b->localPosition.y, topEdge);
}

TEST(Baloon, EmptyToyAndPictureListsAreLoggedAndSkipped) {
    // Declared outside the inner scope so that it outlives the fixture, whose world holds a
    // pointer to this trace.
    TraceFile traced;
    {
        LevelFixture f(2, &traced.trace);
        f.Level().listOfToys.clear();
        f.Level().baloonImages.clear();
        SceneObject& b = BaloonOfKind(f, 1);
        f.world.Step(0);
        EXPECT_EQ(b.ChildCount(), 2);
    }
    std::set<std::string> texts;
    for (auto& line : LinesOfKind(traced.Lines(), "log"))
        texts.insert(line["text"].get<std::string>());
    EXPECT_TRUE(texts.count("Baloon: listOfToys is empty; no toy added"));
    EXPECT_TRUE(texts.count("BaloonImageChanger: baloonImages is empty; the picture is kept"));
}

TEST(Baloon, PicturesGetAColourFromTheLevelsImages) {
    LevelFixture f(4);
    std::set<std::string> colours;
    for (int i = 0; i < 60; ++i) {
        SceneObject& b = MakeBaloon(f);
        colours.insert(b.GetChild(0)->GetComponent<Image>()->sprite.name);
        f.world.Destroy(b);
    }
    // Holds only if the pictures have distinct names and 60 draws under this seed hit each one at
    // least once.
    EXPECT_EQ(colours.size(), f.Level().baloonImages.size());
}

TEST(Baloon, ADoublePointsBaloonRisesOnceInAGame) {
    LevelFixture f(9);
    const SceneObject* found = nullptr;
    int seen = 0;
    // Kind 6 does not come from the roll, so the test plays a minute and watches the holder's
    // first child. The pointer last counted is kept, so that a balloon which stays first for many
    // frames counts once.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        f.Run(1);
        SceneObject* first = f.Obj("BaloonsHolder").GetChild(0);
        if (first && first != found && first->GetComponent<Baloon>()->baloonType == 6) {
            found = first;
            ++seen;
            EXPECT_EQ(first->tag, "Baloon");
            EXPECT_GE(first->GetComponent<Baloon>()->movingSpeed, f.Level().minBaloonSpeed);
            EXPECT_EQ(first->GetChild(1)->GetComponent<Image>()->sprite, f.Level().doublePointsSprite);
        }
    }
    EXPECT_GE(seen, 1);
    EXPECT_LE(seen, 2);
}

} // namespace
