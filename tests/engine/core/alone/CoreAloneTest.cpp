// Built into a program that links the core library and nothing above it: objects, components,
// routines, destroys and scene loads work in a world without the engine's services.
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Popper : Component {
    const char* TypeName() const override { return "Popper"; }
    std::vector<std::string>* events = nullptr;
    int updates = 0;
    void Start() override { StartRoutine("Pop", PopAfter(0.5f)); }
    void Update() override { ++updates; }
    void OnDestroy() override {
        events->push_back("destroyed at frame " + std::to_string(GetWorld().time.frameCount));
    }
    Routine PopAfter(float seconds) {
        co_await WaitForSeconds(seconds);
        events->push_back("popped at frame " + std::to_string(GetWorld().time.frameCount));
        GetWorld().Destroy(Object());
    }
};

TEST(CoreAlone, ObjectsRoutinesAndDestroysRunWithoutTheServicesAbove) {
    World world{WorldConfig{}};
    EXPECT_FALSE(world.HasServices());
    std::vector<std::string> events;
    auto& popper = world.CreateObject("Balloon").AddComponent<Popper>();
    popper.events = &events;
    const Ref<Popper> watched(&popper);

    for (int frame = 0; frame < 40; ++frame)
        world.Step(1.0f / 60);

    // Half a second at 60 frames a second ends in frame 30; the object leaves at that frame's end.
    EXPECT_EQ(events, (std::vector<std::string>{"popped at frame 30", "destroyed at frame 30"}));
    EXPECT_EQ(watched.Get(), nullptr);
    EXPECT_EQ(world.Find("Balloon"), nullptr);
}

TEST(CoreAlone, ASceneLoadTakesEffectAtTheEndOfTheFrame) {
    World world{WorldConfig{}};
    world.scenes.SetTable({{0, "First", [](World& w) { w.CreateObject("InFirst"); }},
                           {1, "Second", [](World& w) { w.CreateObject("InSecond"); }}});
    world.scenes.LoadNow("First");
    ASSERT_NE(world.Find("InFirst"), nullptr);

    world.scenes.LoadScene("Second");
    EXPECT_NE(world.Find("InFirst"), nullptr);
    world.Step(1.0f / 60);
    EXPECT_EQ(world.Find("InFirst"), nullptr);
    EXPECT_NE(world.Find("InSecond"), nullptr);
    EXPECT_EQ(world.scenes.ActiveName(), "Second");
}

} // namespace
