/*
 * Maps a canvas's reference resolution onto the screen and finds the canvas an object belongs to.
 * ScaleFactor gives the screen pixels per canvas unit. Size divides the screen by it, so both
 * follow the current screen size.
 */
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

void Canvas::Describe(FieldWriter& w) const {
    w.Field("mode", mode == CanvasMode::Overlay ? "Overlay" : "World");
    w.Field("referenceResolution", referenceResolution);
}

float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    const World& world = GetWorld();
    // Blending in log space keeps the factor the same for a screen twice as wide as for one twice as high.
    float logWidth = std::log2(static_cast<float>(world.ScreenWidth()) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(world.ScreenHeight()) / referenceResolution.y);
    // The smaller ratio wins so the whole reference area fits: 800x600 on a 1600x600 screen gives
    // ratios 2 and 1, so factor 1.
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::exp2(std::min(logWidth, logHeight));
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Match 0 follows the width and 1 the height; at 0.5, ratios 2 and 0.5 cancel out to 1.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
    const World& world = GetWorld();
    float scale = ScaleFactor();
    return {static_cast<float>(world.ScreenWidth()) / scale,
            static_cast<float>(world.ScreenHeight()) / scale};
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}
