#include "engine/ui/ScrollRect.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

void ScrollRect::Describe(FieldWriter& w) const {
    w.Field("content", content ? &content->Object() : nullptr);
    w.Field("dragging", dragging);
}

void ScrollRect::OnDisable() {
    finger = -1;
    dragging = false;
}

// The content's left edge stays at or left of the view's, its right edge at or right of the
// view's; content narrower than the view (a short row on a wide screen) sits in its middle.
void ScrollRect::Clamp(RectTransform& view, RectTransform& moved) const {
    const float viewWidth = view.CanvasRect().width;
    const float width = moved.sizeDelta.x;
    const float leftAligned = width * moved.pivot.x;
    const float rightAligned = viewWidth - width * (1 - moved.pivot.x);
    moved.anchoredPosition.x = width <= viewWidth
                                   ? (leftAligned + rightAligned) / 2
                                   : std::clamp(moved.anchoredPosition.x, rightAligned, leftAligned);
}

void ScrollRect::Update() {
    auto* view = Object().GetComponent<RectTransform>();
    RectTransform* moved = content.Get();
    if (!view || !moved)
        return;
    Canvas* canvas = Canvas::Of(Object());
    const float scale = canvas ? std::max(1e-6f, canvas->ScaleFactor()) : 1.0f;
    for (const Touch& touch : GetWorld().input.Touches()) {
        if (touch.phase == TouchPhase::Began && finger < 0 && view->ScreenRect().Contains(touch.position)) {
            finger = touch.fingerId;
            dragging = false;
            startX = touch.position.x;
            contentStartX = moved->anchoredPosition.x;
            continue;
        }
        if (touch.fingerId != finger)
            continue;
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            const float dx = touch.position.x - startX;
            if (!dragging && std::fabs(dx) >= dragThreshold) {
                dragging = true;
                GetWorld().Ui().CancelPress(finger);
            }
            if (dragging)
                moved->anchoredPosition.x = contentStartX + dx / scale;
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) {
            finger = -1;
            dragging = false;
        }
    }
    // Also when the content is filled anew or the screen turns.
    Clamp(*view, *moved);
}
