/*
 * Turns the frame's touches into button selection and clicks. For a touch that begins, Step asks
 * ButtonAt, which climbs from the topmost graphic found by GraphicAt, and stores the button in
 * presses under the finger's id. When that finger lifts, the stored button is clicked if it is
 * still the one under the touch. beganOnButton is rebuilt by each Step and goes by touch index,
 * not finger id.
 */
#include "platform/EventSystem.h"

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

#include <tuple>

namespace {

struct Candidate {
    Graphic* graphic = nullptr;
    // Drawing order: overlay after world, then sorting order, then hierarchy order.
    std::tuple<bool, int, long> order{false, 0, -1};
};

struct Search {
    Vec2 point;
    const Camera* camera;
    long index = 0;
    Candidate best;
};

// A group that is disabled on its own does not count. Visit drops the whole subtree on true, so a
// group further down cannot bring touches back.
bool LetsTouchesThrough(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            group && group->Enabled() && !group->blocksRaycasts)
            return true;
    return false;
}

void Visit(const SceneObject& object, const Canvas* canvas, Search& search) {
    if (!object.ActiveSelf() || LetsTouchesThrough(object))
        return;
    // Parents are numbered before their children, so a child beats its parent on the same canvas.
    long index = search.index++;
    if (auto* own = object.GetComponent<Canvas>())
        canvas = own;
    // World canvases are out of sight without a main camera.
    if (canvas && canvas->Enabled() && (search.camera || canvas->mode == CanvasMode::Overlay)) {
        for (const auto& c : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(c.get());
            if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled())
                continue;
            auto* rt = object.GetComponent<RectTransform>();
            if (!rt || !rt->ScreenRect(search.camera).Contains(search.point))
                continue;
            // Compared left to right: an overlay canvas with sorting order 0 beats a world canvas
            // with 10, and the index decides only between equals.
            std::tuple<bool, int, long> order{canvas->mode == CanvasMode::Overlay, canvas->sortingOrder,
                                              index};
            if (order > search.best.order)
                search.best = {graphic, order};
        }
    }
    // Children are visited even under a disabled canvas, since one of them may carry its own.
    for (const auto& child : object.Children())
        Visit(*child, canvas, search);
}

} // namespace

EventSystem::EventSystem(World& owner) : world(owner) {
    presses.reserve(16);
    beganOnButton.reserve(16);
}

Graphic* EventSystem::GraphicAt(Vec2 screen) const {
    Search search{screen, Camera::Main(world), 0, {}};
    for (SceneObject* root : world.RootObjects())
        Visit(*root, nullptr, search);
    return search.best.graphic;
}

Button* EventSystem::ButtonAt(Vec2 screen) const {
    Graphic* graphic = GraphicAt(screen);
    if (!graphic)
        return nullptr;
    const Canvas* canvas = Canvas::Of(graphic->Object());
    // The nearest enabled button from the graphic up to its canvas takes the touch.
    for (const SceneObject* o = &graphic->Object(); o; o = o->Parent()) {
        // A button that is not interactable still ends the climb with null, so an outer button
        // does not get the touch.
        for (const auto& c : o->Components())
            if (auto* button = dynamic_cast<Button*>(c.get()); button && button->IsActiveAndEnabled())
                return button->IsInteractable() ? button : nullptr;
        // Checked after the canvas's own components, so a button on the canvas object itself still
        // counts.
        if (canvas && o == &canvas->Object())
            break;
    }
    return nullptr;
}

// Removes the finger's press and hands it over; null when the finger holds none.
Ref<Button> EventSystem::TakePress(int fingerId) {
    for (size_t i = 0; i < presses.size(); ++i)
        if (presses[i].fingerId == fingerId) {
            Ref<Button> button = presses[i].button;
            presses.erase(presses.begin() + static_cast<long>(i));
            return button;
        }
    return nullptr;
}

bool EventSystem::TouchBeganOnButton(int touchIndex) const {
    return touchIndex >= 0 && static_cast<size_t>(touchIndex) < beganOnButton.size() &&
           beganOnButton[static_cast<size_t>(touchIndex)];
}

void EventSystem::Step() {
    const std::vector<Touch>& touches = world.input.Touches();
    beganOnButton.assign(touches.size(), false);
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch touch = touches[i];
        switch (touch.phase) {
        case TouchPhase::Began: {
            // Drops a press left over from an earlier touch with this id, which keeps one entry
            // per finger.
            TakePress(touch.fingerId);
            Button* button = ButtonAt(touch.position);
            selected = button ? &button->Object() : nullptr;
            if (button) {
                presses.push_back({touch.fingerId, button});
                beganOnButton[i] = true;
            }
            break;
        }
        case TouchPhase::Ended: {
            Ref<Button> pressed = TakePress(touch.fingerId);
            // The press is already removed when the click runs. Hit testing again means a button
            // since covered, hidden or made not interactable is not clicked.
            if (Button* button = pressed.Get(); button && ButtonAt(touch.position) == button)
                button->Invoke();
            break;
        }
        case TouchPhase::Cancelled:
            TakePress(touch.fingerId);
            break;
        // The press is kept, so a finger may slide off the button and back and still click.
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
        }
    }
}
