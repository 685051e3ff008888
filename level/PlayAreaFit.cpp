/*
 * Fits the camera's view to the screen and moves the sky, the top objects and the side edges along
 * with it. Start records the designed positions before the first Fit, and each Fit works from
 * those records, so refits never add up. Update refits only when the screen size differs from the
 * last one, and LevelManager reads the resulting half width to spread its spawner.
 */
#include "level/PlayAreaFit.h"

#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace {

// World units per local unit of an object's parent, in y (the play area is scaled evenly).
float ParentUnit(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    const float unit = parent ? parent->WorldScale().y : 1;
    // Callers divide by this, so a zero scale falls back to 1.
    return unit != 0 ? unit : 1;
}

} // namespace

void PlayAreaFit::Describe(FieldWriter& w) const {
    w.Field("minHalfWidth", minHalfWidth);
    w.Field("minOrthographicSize", minOrthographicSize);
    w.Field("bottom", bottom);
    w.Field("background", background);
    w.Field("backgroundSize", backgroundSize);
    w.Field("keepBelowTop", keepBelowTop);
    w.Field("leftEdge", leftEdge);
    w.Field("rightEdge", rightEdge);
}

void PlayAreaFit::Start() {
    for (const auto& object : keepBelowTop)
        if (SceneObject* o = object.Get())
            designedTop.push_back({o, o->localPosition});
    for (const auto& edge : {leftEdge, rightEdge})
        if (SceneObject* o = edge.Get())
            designedSides.push_back({o, o->localPosition});
    Fit();
}

void PlayAreaFit::Update() {
    const World& world = GetWorld();
    if (world.ScreenWidth() != fittedWidth || world.ScreenHeight() != fittedHeight)
        Fit();
}

void PlayAreaFit::Fit() {
    World& world = GetWorld();
    // Stored before the early return, so a missing camera is not retried every frame.
    fittedWidth = world.ScreenWidth();
    fittedHeight = world.ScreenHeight();
    auto* camera = Object().GetComponent<Camera>();
    if (!camera || fittedWidth <= 0 || fittedHeight <= 0)
        return;
    const float aspect = static_cast<float>(fittedWidth) / static_cast<float>(fittedHeight);
    // At 1080x1920 the width decides: 3.6 / 0.5625 = 6.4. At 1920x1080 that would be only 2.025,
    // so the minimum of 5 holds and the half width becomes about 8.89.
    const float size = std::max(minOrthographicSize, minHalfWidth / aspect);
    const float halfWidth = size * aspect;
    viewHalfWidth = halfWidth;
    camera->orthographicSize = size;
    Vec3 at = Object().WorldPosition();
    // Centring at bottom + size pins the lower edge: size 6.4 puts the centre at 1.4 and the top
    // at 7.8.
    Object().SetWorldPosition({0, bottom + size, at.z});

    // The smallest view: its top, and the half width of a square one.
    const float raisedTop = 2 * (size - minOrthographicSize);
    // A half width of 8.89 moves the sides out by 3.89; a portrait view's 3.6 gives 0, so they
    // never move inward.
    const float widerSides = std::max(0.0f, halfWidth - minOrthographicSize);
    for (const Kept& kept : designedTop)
        if (SceneObject* o = kept.object.Get())
            o->localPosition = {kept.designed.x, kept.designed.y + raisedTop / ParentUnit(*o),
                                kept.designed.z};
    for (const Kept& kept : designedSides)
        if (SceneObject* o = kept.object.Get()) {
            // The designed x decides the side; exactly 0 counts as right.
            const float outward = kept.designed.x < 0 ? -1.0f : 1.0f;
            o->localPosition = {kept.designed.x + outward * widerSides / ParentUnit(*o), kept.designed.y,
                                kept.designed.z};
        }

    if (RectTransform* sky = background.Get()) {
        SceneObject& object = sky->Object();
        const float unit = ParentUnit(object);
        const Vec2 view{2 * halfWidth / unit, 2 * size / unit};
        // A little over the view, so rounding leaves no bare line at an edge.
        constexpr float overscan = 1.01f;
        // One factor for both axes keeps the art's proportions, and the floor of 1 keeps it from
        // shrinking below its own size.
        const float cover =
            std::max({1.0f, overscan * view.x / backgroundSize.x, overscan * view.y / backgroundSize.y});
        sky->sizeDelta = {backgroundSize.x * cover, backgroundSize.y * cover};
        const Vec3 centre = object.Parent() ? object.Parent()->WorldToLocal({0, bottom + size, 0})
                                            : Vec3{0, bottom + size, 0};
        // Only x and y follow the view; the sky keeps its own depth.
        object.localPosition = {centre.x, centre.y, object.localPosition.z};
    }
}
