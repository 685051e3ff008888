/*
 * Tries two routes to an object's pixel position: a RectTransform counts only under a canvas, and
 * an object without that pair goes through the main camera.
 */
#include "platform/headless/ScreenPoint.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

bool ScreenPointOf(World& world, SceneObject& target, Vec2& out) {
    if (auto* rect = target.GetComponent<RectTransform>(); rect && Canvas::Of(target)) {
        out = rect->ScreenRect().Center();
        return true;
    }
    Camera* camera = Camera::Main(world);
    if (!camera)
        return false;
    out = camera->WorldToScreenPoint(target.WorldPosition());
    return true;
}
