/*
 * Computes where UI elements lie, in canvas units and in screen pixels. For an overlay canvas,
 * FrameOf recurses up to the canvas and builds a frame per level on the way back: Place lays the
 * element out in its parent's local units, then its own scale joins the map that ToCanvas applies
 * at the end. Elements of a world canvas bypass the frames and use world position and scale.
 * ScreenRect starts from CanvasRect in both cases.
 */
#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace {

// A layout frame: a rectangle in the frame's own units and the per-axis map of those units to
// canvas units (canvas = offset + scale * local).
struct Frame {
    Rect local;
    Vec2 scale{1, 1};
    Vec2 offset;
};

// Accepts two opposite corners in either order, so a negative scale or a flipped y axis still
// gives a width and height that are not negative.
Rect Normalized(float x0, float y0, float x1, float y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Rect ToCanvas(const Frame& f) {
    return Normalized(f.offset.x + f.scale.x * f.local.x, f.offset.y + f.scale.y * f.local.y,
                      f.offset.x + f.scale.x * (f.local.x + f.local.width),
                      f.offset.y + f.scale.y * (f.local.y + f.local.height));
}

// The element's rectangle inside its parent's, before its own scale.
Rect Place(const RectTransform& rt, const Rect& parent, Vec2& pivotPoint) {
    float minX = parent.x + parent.width * rt.anchorMin.x;
    float maxX = parent.x + parent.width * rt.anchorMax.x;
    float minY = parent.y + parent.height * rt.anchorMin.y;
    float maxY = parent.y + parent.height * rt.anchorMax.y;
    // The size delta is added to the span between the anchors. With a parent 200 wide, anchors 0
    // and 1, a delta of -20, a centred pivot and position 0, the width is 180, the pivot lies at
    // 100 and the left edge at 10.
    float width = maxX - minX + rt.sizeDelta.x;
    float height = maxY - minY + rt.sizeDelta.y;
    pivotPoint = {minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x,
                  minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y};
    return {pivotPoint.x - width * rt.pivot.x, pivotPoint.y - height * rt.pivot.y, width, height};
}

// Objects without a RectTransform pass their parent's frame through.
Frame FrameOf(const SceneObject& object, const SceneObject* canvasObject, const Frame& canvasFrame) {
    // The canvas ends the recursion, so its own transform and scale do not count. With no canvas
    // the climb goes on to the root, which is placed in an empty frame of scale 1.
    if (&object == canvasObject)
        return canvasFrame;
    const SceneObject* parent = object.Parent();
    Frame parentFrame = parent ? FrameOf(*parent, canvasObject, canvasFrame) : Frame{};
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt)
        return parentFrame;
    Vec2 pivot;
    Frame f;
    f.local = Place(*rt, parentFrame.local, pivot);
    // Own scale about the pivot, then the parent's map.
    Vec2 s{object.localScale.x, object.localScale.y};
    f.scale = {parentFrame.scale.x * s.x, parentFrame.scale.y * s.y};
    // This offset keeps the pivot in place: with a parent scale of 1, a pivot at 100 and an own
    // scale of 0.5 it is 50, and 50 + 0.5 * 100 is 100 again.
    f.offset = {parentFrame.offset.x + parentFrame.scale.x * pivot.x * (1 - s.x),
                parentFrame.offset.y + parentFrame.scale.y * pivot.y * (1 - s.y)};
    return f;
}

} // namespace

void RectTransform::Describe(FieldWriter& w) const {
    w.Field("anchoredPosition", anchoredPosition);
    w.Field("sizeDelta", sizeDelta);
}

Vec2 RectTransform::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // The inverse of OffsetMin and OffsetMax. The size has to be set first, because the position
    // is derived from it: offsets 10 and -10 with a centred pivot give size -20 and position 0.
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = {offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y};
}

void RectTransform::Set(Vec2 anchorMinValue, Vec2 anchorMaxValue, Vec2 pivotValue, Vec2 position, Vec2 size) {
    anchorMin = anchorMinValue;
    anchorMax = anchorMaxValue;
    pivot = pivotValue;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::CanvasRect() const {
    const SceneObject& object = Object();
    const Canvas* canvas = Canvas::Of(object);
    if (canvas && canvas->mode == CanvasMode::World) {
        Vec3 at = object.WorldPosition();
        Vec2 scale = object.WorldScale();
        float width = sizeDelta.x * std::fabs(scale.x);
        float height = sizeDelta.y * std::fabs(scale.y);
        return {at.x - width * pivot.x, at.y - height * pivot.y, width, height};
    }
    Frame canvasFrame;
    if (canvas) {
        Vec2 size = canvas->Size();
        canvasFrame.local = {0, 0, size.x, size.y};
    }
    return ToCanvas(FrameOf(object, canvas ? &canvas->Object() : nullptr, canvasFrame));
}

Rect RectTransform::ScreenRect() const {
    return ScreenRect(Camera::Main(GetWorld()));
}

Rect RectTransform::ScreenRect(const Camera* camera) const {
    const Canvas* canvas = Canvas::Of(Object());
    Rect r = CanvasRect();
    if (canvas && canvas->mode == CanvasMode::World) {
        if (!camera)
            return {};
        float z = Object().WorldPosition().z;
        Vec2 a = camera->WorldToScreenPoint({r.x, r.y, z});
        Vec2 b = camera->WorldToScreenPoint({r.x + r.width, r.y + r.height, z});
        return Normalized(a.x, a.y, b.x, b.y);
    }
    float scale = canvas ? canvas->ScaleFactor() : 1;
    float screenHeight = static_cast<float>(GetWorld().ScreenHeight());
    // The canvas counts y upwards and the screen downwards, so the top edge, r.y + r.height,
    // becomes the screen y. At scale 2 on a screen 1280 high, a rectangle at y 100 with height 50
    // starts at 1280 - 300 = 980.
    return {r.x * scale, screenHeight - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}
