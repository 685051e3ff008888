/*
 * Builds a camera and a row of drifters, each of which picks a random speed in Awake and climbs by
 * it in LateUpdate.
 */
#include "content/DemoScene.h"

#include "platform/Camera.h"
#include "platform/World.h"

namespace {

// Rises at its own speed and wraps to the bottom, after each frame like a balloon.
class Drifter : public Component {
public:
    const char* TypeName() const override { return "Drifter"; }
    void Describe(FieldWriter& w) const override { w.Field("speed", speed); }
    void Awake() override { speed = GetWorld().random.Range(1.0f, 3.0f); }
    // Multiplying by deltaTime makes the speed units per second whatever the frame rate; past 6
    // the drifter starts again at -6.
    void LateUpdate() override {
        Vec3& p = Object().localPosition;
        p.y += speed * GetWorld().time.deltaTime;
        if (p.y > 6)
            p.y = -6;
    }
    float speed = 0;
};

} // namespace

void BuildDemoScene(World& world) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.localPosition = {0, 0, -10};
    camera.AddComponent<Camera>();
    SceneObject& holder = world.CreateObject("Drifters");
    // The five start side by side at x -2, -1, 0, 1 and 2, under one holder.
    for (int i = 0; i < 5; ++i) {
        SceneObject& o = world.CreateObject("Drifter" + std::to_string(i), &holder);
        o.localPosition = {-2.0f + static_cast<float>(i), -5, 0};
        o.AddComponent<Drifter>();
    }
}
