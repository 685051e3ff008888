#include "engine/physics/Physics2D.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <box2d/b2_polygon_shape.h>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct TriggerLog : Component {
    const char* TypeName() const override { return "TriggerLog"; }
    std::vector<std::string> entered;
    void OnTriggerEnter2D(Collider2D& other) override { entered.push_back(other.Object().name); }
};

// Removes the whole balloon, as the level's edge triggers do.
struct DestroyParent : Component {
    const char* TypeName() const override { return "DestroyParent"; }
    int calls = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++calls;
        if (SceneObject* parent = other.Object().Parent())
            GetWorld().Destroy(*parent);
    }
};

struct DisableOther : Component {
    const char* TypeName() const override { return "DisableOther"; }
    int calls = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++calls;
        other.SetEnabled(false);
    }
};

struct Scene {
    World world{EngineConfig()};

    CircleCollider2D& Circle(const char* name, Vec3 at, float radius, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.localPosition = at;
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = radius;
        return c;
    }
    BoxCollider2D& Box(const char* name, Vec3 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.localPosition = at;
        auto& c = o.AddComponent<BoxCollider2D>();
        c.size = size;
        return c;
    }
    // A balloon root with its body collider as child 0, like the game's template.
    CircleCollider2D& Baloon(const char* name, Vec3 at, SceneObject& holder, float radius = 1) {
        SceneObject& root = world.CreateObject(name, &holder);
        root.tag = "Baloon";
        root.localPosition = at;
        return Circle("Body", {}, radius, &root);
    }
    std::vector<std::string> NamesAt(Vec2 point) {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : world.Physics().RaycastAll(point, {0, 0})) {
            const SceneObject& o = hit.collider->Object();
            names.push_back(o.Parent() && o.name == "Body" ? o.Parent()->name : o.name);
        }
        return names;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Step(1.0f / 60);
    }
};

using Names = std::vector<std::string>;

TEST(Physics2D, PointQueryListsCollidersTopmostFirstInDrawingOrder) {
    Scene s;
    // The cloud is created first but sits in a later root, so it is drawn over the balloons.
    CircleCollider2D& cloud = s.Circle("Cloud", {0.5f, 0, 0}, 2);
    SceneObject& holder = s.world.CreateObject("BaloonsHolder");
    holder.SetAsFirstSibling();
    s.Baloon("Low", {0, 0, 0}, holder);
    s.Baloon("High", {1, 0, 0}, holder);
    s.Run(1);

    EXPECT_EQ(s.NamesAt({0.5f, 0}), (Names{"Cloud", "High", "Low"}));
    RaycastHit2D first = s.world.Physics().Raycast({0.5f, 0}, {0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider, &cloud);
    EXPECT_EQ(first.point, (Vec2{0.5f, 0}));
    EXPECT_EQ(s.NamesAt({-0.9f, 0}), (Names{"Cloud", "Low"}));
    EXPECT_EQ(s.NamesAt({2.4f, 0}), (Names{"Cloud"}));
    EXPECT_TRUE(s.NamesAt({0, 5}).empty());
    EXPECT_FALSE(s.world.Physics().Raycast({0, 5}, {0, 0}));

    // Sibling order decides, not creation order.
    holder.GetChild(1)->SetAsFirstSibling();
    EXPECT_EQ(s.NamesAt({0.5f, 0}), (Names{"Cloud", "Low", "High"}));
}

TEST(Physics2D, ChildIsOverItsParentAndPersistentObjectsAreOverTheScene) {
    Scene s;
    CircleCollider2D& kept = s.Circle("Kept", {}, 1);
    s.world.DontDestroyOnLoad(kept.Object());
    CircleCollider2D& parent = s.Circle("Parent", {}, 1);
    s.Circle("Child", {}, 1, &parent.Object());
    s.Circle("Later", {}, 1);
    s.Run(1);
    EXPECT_EQ(s.NamesAt({0, 0}), (Names{"Kept", "Later", "Child", "Parent"}));
}

TEST(Physics2D, DisabledOrInactiveColliderIsLeftOutUntilEnabledAgain) {
    Scene s;
    SceneObject& holder = s.world.CreateObject("BaloonsHolder");
    CircleCollider2D& low = s.Baloon("Low", {}, holder);
    CircleCollider2D& high = s.Baloon("High", {}, holder);
    s.Run(1);

    high.SetEnabled(false);
    EXPECT_EQ(s.NamesAt({0, 0}), (Names{"Low"}));
    EXPECT_FALSE(high.OverlapPoint({0, 0}));
    low.Object().Parent()->SetActive(false);
    EXPECT_TRUE(s.NamesAt({0, 0}).empty());
    s.Run(1);
    EXPECT_TRUE(s.NamesAt({0, 0}).empty());

    high.SetEnabled(true);
    low.Object().Parent()->SetActive(true);
    EXPECT_EQ(s.NamesAt({0, 0}), (Names{"High", "Low"}));
}

TEST(Physics2D, CollidersFollowTheirObjectsWorldTransform) {
    Scene s;
    // A world canvas holder: one local unit is a hundredth of a world unit.
    SceneObject& canvas = s.world.CreateObject("Canvas");
    canvas.localScale = {0.01f, 0.01f, 1};
    canvas.localPosition = {10, 0, 0};
    CircleCollider2D& circle = s.Circle("Circle", {0, 0, 0}, 100, &canvas);
    BoxCollider2D& box = s.Box("Box", {-1000, 0, 0}, {400, 100}, &canvas);
    box.Object().localRotation = 90;
    box.offset = {100, 0};
    s.Run(1);

    struct Case {
        Vec2 point;
        bool inCircle, inBox;
    };
    // The box is 4 x 1 world units, turned upright, its centre pushed 1 unit up by the offset.
    const Case before[] = {{{10.9f, 0}, true, false}, {{11.1f, 0}, false, false}, {{0, 2.9f}, false, true},
                           {{0, -0.9f}, false, true}, {{0, -1.1f}, false, false}, {{0.6f, 1}, false, false}};
    for (const Case& c : before) {
        EXPECT_EQ(circle.OverlapPoint(c.point), c.inCircle) << c.point.x << "," << c.point.y;
        EXPECT_EQ(box.OverlapPoint(c.point), c.inBox) << c.point.x << "," << c.point.y;
    }

    // Moving, scaling and resizing all show after the next step.
    circle.Object().localPosition = {0, 500, 0};
    canvas.localScale = {0.02f, 0.02f, 1};
    circle.radius = 50;
    s.Run(1);
    EXPECT_TRUE(circle.OverlapPoint({10, 10.9f}));
    EXPECT_FALSE(circle.OverlapPoint({10, 11.1f}));
    EXPECT_FALSE(circle.OverlapPoint({10.9f, 0}));
    EXPECT_EQ(s.NamesAt({10, 10.5f}), (Names{"Circle"}));
}

// The count of enabled colliders below an object lets the pop's walk pass whole subtrees by, so
// it must follow every way a collider or an object can come, go, turn off or move.
TEST(Physics2D, EnabledCollidersBelowAnObjectFollowEveryChange) {
    Scene s;
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Collider2D>> colliders;
    std::mt19937 random(11);
    auto pick = [&](auto& list) -> auto& {
        return list[random() % list.size()];
    };
    auto counted = [](const SceneObject& o) {
        auto walk = [](const SceneObject& at, auto& self) -> int {
            int n = 0;
            for (auto& c : at.Components())
                if (ComponentCast<Collider2D>(c.get()) && c->Enabled())
                    ++n;
            for (auto& child : at.Children())
                n += self(*child, self);
            return n;
        };
        return walk(o, walk) > 0;
    };
    objects.emplace_back(&s.world.CreateObject("Top"));
    for (int step = 0; step < 400; ++step) {
        std::erase_if(objects, [](const Ref<SceneObject>& o) { return !o; });
        std::erase_if(colliders, [](const Ref<Collider2D>& c) { return !c; });
        if (objects.empty())
            objects.emplace_back(&s.world.CreateObject("Top"));
        SceneObject& at = *pick(objects);
        switch (random() % 7) {
        case 0:
            objects.emplace_back(&s.world.CreateObject("Child", &at));
            break;
        case 1:
            colliders.emplace_back(&s.Circle("Body", {}, 1, &at));
            objects.emplace_back(&colliders.back()->Object());
            break;
        case 2:
            colliders.emplace_back(&at.AddComponent<CircleCollider2D>());
            break;
        case 3:
            if (!colliders.empty())
                pick(colliders)->SetEnabled(random() % 2 == 0);
            break;
        case 4: {
            SceneObject& other = *pick(objects);
            bool below = false;
            for (const SceneObject* o = &other; o; o = o->Parent())
                below = below || o == &at;
            if (!below)
                at.SetParent(random() % 4 == 0 ? nullptr : &other);
            break;
        }
        case 5:
            if (random() % 3 == 0)
                s.world.Destroy(at);
            break;
        default:
            at.SetActive(!at.ActiveSelf());
        }
        if (step % 5 == 0)
            s.Run(1);
        for (auto& o : objects) {
            if (o && !o->IsDestroyPending()) {
                ASSERT_EQ(o->HasEnabledColliders(), counted(*o)) << "step " << step << " at " << o->Path();
            }
        }
    }
}

// A box's point test is worked out by hand from its pose; it must answer as Box2D's own test of
// the same box does, on the sides and corners too.
TEST(Physics2D, TurnedBoxAnswersAsBox2DsOwnPointTest) {
    for (float degrees : {0.0f, 17.0f, 45.0f, 90.0f, 135.0f, -60.0f}) {
        Scene s;
        BoxCollider2D& box = s.Box("Box", {0.25f, -0.5f, 0}, {2, 1});
        box.Object().localRotation = degrees;
        s.Run(1);
        b2PolygonShape shape;
        shape.SetAsBox(1, 0.5f);
        const b2Transform pose({0.25f, -0.5f}, b2Rot(degrees * DegToRad));
        for (float x = -1.5f; x <= 2; x += 0.125f)
            for (float y = -2; y <= 1; y += 0.125f)
                ASSERT_EQ(box.OverlapPoint({x, y}), shape.TestPoint(pose, {x, y}))
                    << degrees << " degrees at " << x << "," << y;
    }
}

// Queries are answered from the physics' own list of colliders, which is reordered as colliders go
// and come back on reused broad-phase entries; each point must still find exactly what covers it.
// Far-off colliders make the crowd large enough for the tree's walk, so both ways of answering a
// point are checked.
class PointQueries : public ::testing::TestWithParam<int> {};

TEST_P(PointQueries, StayExactWhileCollidersComeAndGo) {
    Scene s;
    for (int i = 0; i < GetParam(); ++i)
        s.Circle("Far", {1000 + static_cast<float>(i % 30) * 3, static_cast<float>(i / 30) * 3, 0}, 1);
    std::vector<Collider2D*> all;
    for (int i = 0; i < 24; ++i) {
        Vec3 at{static_cast<float>(i % 6) * 1.5f, static_cast<float>(i / 6) * 1.5f, 0};
        std::string name = "C" + std::to_string(i);
        if (i % 4 == 3)
            all.push_back(&s.Box(name.c_str(), at, {2, 1}));
        else
            all.push_back(&s.Circle(name.c_str(), at, 1));
    }
    s.Run(1);
    auto covers = [](Collider2D& c, Vec2 p) {
        Vec3 at = c.Object().localPosition;
        if (auto* circle = ComponentCast<CircleCollider2D>(&c)) {
            float dx = p.x - at.x, dy = p.y - at.y;
            return dx * dx + dy * dy <= circle->radius * circle->radius;
        }
        return std::abs(p.x - at.x) <= 1 && std::abs(p.y - at.y) <= 0.5f;
    };
    auto check = [&] {
        for (float x = -1; x <= 9; x += 0.37f)
            for (float y = -1; y <= 6; y += 0.41f) {
                Names expected;
                for (auto it = all.rbegin(); it != all.rend(); ++it)
                    if ((*it)->IsActiveAndEnabled() && covers(**it, {x, y}))
                        expected.push_back((*it)->Object().name);
                ASSERT_EQ(s.NamesAt({x, y}), expected) << x << "," << y;
            }
    };
    check();
    // A circle's rim counts as inside, as Box2D's own test has it.
    EXPECT_EQ(s.NamesAt({-1, 0}), (Names{"C0"}));
    // Within one frame, as a touch's pops turn colliders off between two queries.
    for (int i = 0; i < 24; i += 3)
        all[static_cast<size_t>(i)]->SetEnabled(false);
    check();
    s.world.Destroy(all[10]->Object());
    s.Run(1);
    all.erase(all.begin() + 10);
    check();
    // Turned on again in the same frame: a collider may come back under a handle another had.
    // One going and others coming in the same frame: a newcomer may take the old one's handle.
    all[1]->SetEnabled(false);
    for (int i = 0; i < 23; i += 6)
        all[static_cast<size_t>(i)]->SetEnabled(true);
    check();
    all.push_back(&s.Circle("Late", {4, 2, 0}, 1.2f));
    s.Run(1);
    check();
    all.back()->Object().localPosition = {6, 3, 0};
    s.Run(1);
    check();
}

INSTANTIATE_TEST_SUITE_P(Physics2D, PointQueries, ::testing::Values(0, 600));

struct EdgeScene : Scene {
    SceneObject& holder = world.CreateObject("BaloonsHolder");
    BoxCollider2D& edge = Box("TopEdge", {0, 10, 0}, {20, 1});
    CircleCollider2D& body = Baloon("Rising", {0, 0, 0}, holder, 0.5f);
    EdgeScene() { edge.isTrigger = true; }
    // Moves the balloon by local position, one step per frame, as balloons move.
    void Rise(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            if (SceneObject* b = holder.GetChild(0))
                b->localPosition.y += step;
            Run(1);
        }
    }
};

TEST(Physics2D, TriggerEnterIsDeliveredOnceWhileTheColliderStaysInside) {
    EdgeScene s;
    auto& log = s.edge.Object().AddComponent<TriggerLog>();
    auto& second = s.edge.Object().AddComponent<TriggerLog>();
    auto& off = s.edge.Object().AddComponent<TriggerLog>();
    off.SetEnabled(false);
    // A non-trigger pair overlapping from the start reports nothing.
    auto& bystander = s.Circle("Bystander", {0, 0, 0}, 3).Object().AddComponent<TriggerLog>();

    s.Rise(80, 0.125f); // reaches the edge near frame 72 and stays inside it
    EXPECT_EQ(log.entered, (Names{"Body"}));
    EXPECT_EQ(second.entered, (Names{"Body"}));
    EXPECT_TRUE(off.entered.empty());
    EXPECT_TRUE(bystander.entered.empty());

    s.Rise(20, 0.125f);  // through and out the top
    s.Rise(20, -0.125f); // back in
    EXPECT_EQ(log.entered, (Names{"Body", "Body"}));
}

TEST(Physics2D, ColliderTurnedIntoATriggerOverAStillColliderReportsIt) {
    Scene s;
    BoxCollider2D& zone = s.Box("Zone", {0, 0, 0}, {4, 4});
    auto& log = zone.Object().AddComponent<TriggerLog>();
    s.Circle("Still", {1, 1, 0}, 0.5f);
    s.Run(2);
    EXPECT_TRUE(log.entered.empty());
    zone.isTrigger = true;
    s.Run(2);
    EXPECT_EQ(log.entered, (Names{"Still"}));
}

TEST(Physics2D, ResizingAColliderInsideATriggerIsNoNewEnter) {
    EdgeScene s;
    auto& log = s.edge.Object().AddComponent<TriggerLog>();
    s.holder.GetChild(0)->localPosition.y = 10;
    s.Run(1);
    ASSERT_EQ(log.entered.size(), 1u);
    for (int i = 1; i <= 10; ++i) {
        float grow = 1 + 0.05f * static_cast<float>(i);
        s.holder.GetChild(0)->localScale = {grow, grow, 1};
        s.Run(1);
    }
    EXPECT_EQ(log.entered.size(), 1u);
}

TEST(Physics2D, TriggerCallbackThatDestroysTheOtherBalloonDoesNoHarm) {
    EdgeScene s;
    // Two balloons arrive in the same frame; a second edge over the first sees the same bodies.
    s.Baloon("Twin", {1, 0, 0}, s.holder, 0.5f);
    auto& other = s.Box("SideEdge", {0, 10, 0}, {20, 1});
    other.isTrigger = true;
    s.Run(1); // the two edges meet each other before anyone listens
    auto& destroyer = s.edge.Object().AddComponent<DestroyParent>();
    auto& log = s.edge.Object().AddComponent<TriggerLog>();
    auto& sideLog = other.Object().AddComponent<TriggerLog>();
    for (int i = 0; i < 100 && s.holder.ChildCount() > 0; ++i) {
        for (auto& b : s.holder.Children())
            b->localPosition.y += 0.125f;
        s.Run(1);
    }
    EXPECT_EQ(destroyer.calls, 2);
    EXPECT_EQ(log.entered.size(), 2u);
    EXPECT_EQ(sideLog.entered.size(), 2u); // pending destruction still lets the frame's events go
    EXPECT_EQ(s.holder.ChildCount(), 0);
    s.Run(5);
    EXPECT_EQ(s.NamesAt({0, 10}), (Names{"SideEdge", "TopEdge"}));
}

TEST(Physics2D, ColliderDisabledByOneTriggerReachesNoOtherTriggerThatFrame) {
    EdgeScene s;
    auto& other = s.Box("SideEdge", {0, 10, 0}, {20, 1});
    other.isTrigger = true;
    s.Run(1);
    // Whichever edge hears first turns the body off; the other must not hear of it.
    auto& top = s.edge.Object().AddComponent<DisableOther>();
    auto& side = other.Object().AddComponent<DisableOther>();
    s.holder.GetChild(0)->localPosition.y = 10;
    s.Run(3);
    EXPECT_EQ(top.calls + side.calls, 1);
    EXPECT_FALSE(s.body.Enabled());
    EXPECT_TRUE(other.Enabled());
}

TEST(Physics2D, ColliderDestroyedWhileTouchingLeavesTheWorldSound) {
    EdgeScene s;
    auto& log = s.edge.Object().AddComponent<TriggerLog>();
    s.holder.GetChild(0)->localPosition.y = 10;
    s.Run(1);
    s.world.Destroy(*s.holder.GetChild(0));
    s.edge.Object().SetActive(false);
    s.Run(2);
    s.edge.Object().SetActive(true);
    s.Baloon("Next", {0, 10, 0}, s.holder, 0.5f);
    s.Run(2);
    EXPECT_EQ(log.entered, (Names{"Body", "Body"}));
}

} // namespace
