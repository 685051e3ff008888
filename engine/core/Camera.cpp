/*
 * Converts between screen pixels and world points for an orthographic view, and finds the main
 * camera. Both conversions measure from the screen's middle, which stands for the object's
 * position. They share the scale from UnitsPerPixel, so one undoes the other, up to rounding.
 */
#include "engine/core/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {

struct ScreenHalf {
    float width, height;
};

// An unset screen size must not turn conversions into infinities.
ScreenHalf HalfScreen(const World& world) {
    return {static_cast<float>(std::max(1, world.ScreenWidth())) / 2,
            static_cast<float>(std::max(1, world.ScreenHeight())) / 2};
}

} // namespace

void Camera::Describe(FieldWriter& w) const {
    w.Field("orthographicSize", orthographicSize);
}

float Camera::UnitsPerPixel() const {
    return orthographicSize / HalfScreen(GetWorld()).height;
}

// Screen y grows downward and world y upward, hence the swapped subtraction: with size 5 and
// height 600, y = 0 lands 5 units above the centre.
Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    ScreenHalf half = HalfScreen(GetWorld());
    float unit = UnitsPerPixel();
    Vec3 centre = Object().WorldPosition();
    return {centre.x + (screen.x - half.width) * unit, centre.y + (half.height - screen.y) * unit, centre.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 point) const {
    ScreenHalf half = HalfScreen(GetWorld());
    float unit = UnitsPerPixel();
    // An orthographicSize of 0 would divide by zero below.
    if (unit == 0)
        return {half.width, half.height};
    Vec3 centre = Object().WorldPosition();
    return {half.width + (point.x - centre.x) / unit, half.height - (point.y - centre.y) / unit};
}

Camera* Camera::Main(World& world) {
    // The first match in the world's list wins.
    for (Component* c : world.Cameras())
        if (c->IsActiveAndEnabled() && c->Object().tag == "MainCamera")
            return static_cast<Camera*>(c);
    return nullptr;
}
