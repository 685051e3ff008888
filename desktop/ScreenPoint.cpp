/*
 * Turns a scene object into a screen pixel: a RectTransform outside any canvas still goes through
 * the camera, and a false answer leaves out untouched.
 */
#include "desktop/ScreenPoint.h"

#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"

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
