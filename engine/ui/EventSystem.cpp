/*
 * Turns the frame's touches into button presses and clicks. Step walks the touches: a Began asks
 * ButtonAt for a button, which climbs from the graphic that GraphicAt finds on top, and stores a
 * Press; an Ended takes that Press back and invokes the button if ReleaseClicks agrees. Graphics
 * enter and leave the target list through TargetChanged, so a lookup scans just the live raycast
 * targets. Each target caches its canvas by hierarchy version and its rectangle by pass number.
 * EndOfFrame is separate and reports label changes to the trace.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <tuple>

namespace {

// Touches pass through an object under an enabled canvas group that does not block them.
bool LetsTouchesThrough(const SceneObject& object) {
    // The walk starts at the object itself and goes on to the root. One enabled non-blocking group
    // anywhere on the way is enough, even with a blocking group nearer to the object.
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* group = ComponentCast<CanvasGroup>(c.get());
                group && group->Enabled() && !group->blocksRaycasts)
                return true;
    return false;
}

int ComponentIndex(const Component& component) {
    const auto& list = component.Object().Components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &component)
            return static_cast<int>(i);
    return 0;
}

// Whether a is drawn over b: overlay canvases above world ones, then the sorting order, then
// the hierarchy; on one object the first graphic wins.
bool DrawnOver(const Graphic& a, const Canvas& ca, const Graphic& b, const Canvas& cb) {
    bool overlayA = ca.mode == CanvasMode::Overlay, overlayB = cb.mode == CanvasMode::Overlay;
    if (overlayA != overlayB)
        return overlayA;
    if (ca.sortingOrder != cb.sortingOrder)
        return ca.sortingOrder > cb.sortingOrder;
    const SceneObject& oa = a.Object();
    const SceneObject& ob = b.Object();
    if (&oa != &ob)
        return SceneObject::DrawnBefore(ob, oa);
    return ComponentIndex(a) < ComponentIndex(b);
}

} // namespace

EventSystem::EventSystem(World& owner) : world(owner) {
    presses.reserve(16);
    beganOnButton.reserve(16);
    targets.reserve(64);
}

// Repeated reports are harmless: targetSlot tells whether the graphic is listed already, and
// nothing happens when that agrees with what is wanted.
void EventSystem::TargetChanged(Graphic& graphic) {
    bool wanted = graphic.live && graphic.raycastTarget;
    if (wanted && graphic.targetSlot < 0) {
        graphic.targetSlot = static_cast<int>(targets.size());
        targets.push_back({&graphic});
    } else if (!wanted && graphic.targetSlot >= 0) {
        auto slot = static_cast<size_t>(graphic.targetSlot);
        // The last entry fills the gap, so with four targets, removing slot 1 moves the entry of
        // slot 3 there. List order carries no meaning, since GraphicAt compares with DrawnOver. If
        // the graphic is itself the last entry, the next line writes its own slot back, so the
        // reset to -1 has to come last.
        targets[slot] = targets.back();
        targets[slot].graphic->targetSlot = static_cast<int>(slot);
        targets.pop_back();
        graphic.targetSlot = -1;
    }
}

// Calls must come in pairs, one true and later one false for each button; ButtonAt skips its
// search when the count is 0.
void EventSystem::ButtonChanged(bool live) {
    liveButtons += live ? 1 : -1;
}

Graphic* EventSystem::GraphicAt(Vec2 screen) const {
    const Camera* camera = nullptr;
    // Kept apart from the pointer because null is also a valid answer: without a main camera the
    // search for one still runs once per call, not once per world graphic.
    bool cameraFound = false;
    unsigned long long version = world.HierarchyVersion();
    const Graphic* best = nullptr;
    const Canvas* bestCanvas = nullptr;
    for (const Target& target : targets) {
        const Graphic& graphic = *target.graphic;
        if (target.canvasVersion != version) {
            target.canvas = Canvas::Of(graphic.Object());
            target.canvasVersion = version;
        }
        const Canvas* canvas = target.canvas;
        if (!canvas || !canvas->Enabled() || !graphic.IsActiveAndEnabled())
            continue;
        // World canvases are out of sight without a main camera.
        if (canvas->mode == CanvasMode::World && !cameraFound) {
            camera = Camera::Main(world);
            cameraFound = true;
        }
        if (canvas->mode == CanvasMode::World && !camera)
            continue;
        // Pass 0 means a call from outside Step, where anything may have moved since the last one,
        // so the rectangle is measured each time. Real passes count from 1 and never match the 0
        // stored then.
        if (rectPass == 0 || target.rectPass != rectPass) {
            const auto* rt = graphic.Object().GetComponent<RectTransform>();
            target.placed = rt != nullptr;
            if (rt)
                target.rect = rt->ScreenRect(camera);
            target.rectPass = rectPass;
        }
        if (!target.placed || !target.rect.Contains(screen))
            continue;
        // The order test comes before the walk up the ancestors, so only a graphic that would win
        // pays for that walk. One that lets touches through leaves best untouched, and a graphic
        // below it can still be found.
        if (best && !DrawnOver(graphic, *canvas, *best, *bestCanvas))
            continue;
        if (LetsTouchesThrough(graphic.Object()))
            continue;
        best = &graphic;
        bestCanvas = canvas;
    }
    return const_cast<Graphic*>(best);
}

Button* EventSystem::ButtonAt(Vec2 screen) const {
    // Only a button takes a touch, so with none about there is nothing to look for.
    if (liveButtons == 0)
        return nullptr;
    Graphic* graphic = GraphicAt(screen);
    if (!graphic)
        return nullptr;
    const Canvas* canvas = Canvas::Of(graphic->Object());
    // The nearest enabled button from the graphic up to its canvas takes the touch.
    for (const SceneObject* o = &graphic->Object(); o; o = o->Parent()) {
        // A disabled button is passed over and the climb goes on, but an enabled one that is not
        // interactable ends it with null, so a button further up does not get the touch. The
        // canvas's own object is still searched before the loop stops.
        for (const auto& c : o->Components())
            if (auto* button = ComponentCast<Button>(c.get()); button && button->IsActiveAndEnabled())
                return button->IsInteractable() ? button : nullptr;
        if (canvas && o == &canvas->Object())
            break;
    }
    return nullptr;
}

Ref<Button> EventSystem::TakePress(int fingerId) {
    for (size_t i = 0; i < presses.size(); ++i)
        if (presses[i].fingerId == fingerId) {
            // Copied out before the erase, which shifts later entries over this one.
            Ref<Button> button = presses[i].button;
            presses.erase(presses.begin() + static_cast<long>(i));
            return button;
        }
    return nullptr;
}

Rect EventSystem::ScreenRectOf(const Button& button) const {
    const auto* rt = button.Object().GetComponent<RectTransform>();
    if (!rt)
        return {};
    const Canvas* canvas = Canvas::Of(button.Object());
    return rt->ScreenRect(canvas && canvas->mode == CanvasMode::World ? Camera::Main(world) : nullptr);
}

bool EventSystem::ReleaseClicks(const Press& press, Vec2 screen) const {
    Button* button = press.button.Get();
    if (!button)
        return false;
    Button* under = ButtonAt(screen);
    if (under == button)
        return true;
    // The button moved from under a finger that stayed where it pressed it: the tap was aimed at
    // the button as it was drawn.
    const Rect now = ScreenRectOf(*button);
    const Rect& then = press.pressedRect;
    const bool moved =
        now.x != then.x || now.y != then.y || now.width != then.width || now.height != then.height;
    // Example: a button pressed at x 150 covered 100 to 200 and has slid to 300 to 400. A release
    // at 150 finds no button, the rectangle differs and the old one contains the point, so it
    // clicks. Had the button not moved, a null under would mean that something covers it or the
    // finger left it, and there is no click.
    return !under && moved && then.Contains(screen) && button->IsActiveAndEnabled() &&
           button->IsInteractable();
}

bool EventSystem::TouchBeganOnButton(int touchIndex) const {
    return touchIndex >= 0 && static_cast<size_t>(touchIndex) < beganOnButton.size() &&
           beganOnButton[static_cast<size_t>(touchIndex)];
}

void EventSystem::Step() {
    const std::vector<Touch>& touches = world.input.Touches();
    beganOnButton.assign(touches.size(), false);
    // A new number makes the rectangles cached in earlier passes stale.
    rectPass = ++passes;
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch touch = touches[i];
        switch (touch.phase) {
        case TouchPhase::Began: {
            // Drops a press this finger may still have from before. Otherwise it could own two,
            // and its release would find the older one first.
            TakePress(touch.fingerId);
            Button* button = ButtonAt(touch.position);
            selected = button ? &button->Object() : nullptr;
            if (button) {
                presses.push_back({touch.fingerId, button, ScreenRectOf(*button)});
                beganOnButton[i] = true;
            }
            break;
        }
        case TouchPhase::Ended: {
            const auto press = std::find_if(presses.begin(), presses.end(),
                                            [&](const Press& p) { return p.fingerId == touch.fingerId; });
            if (press == presses.end())
                break;
            // Decided while the press is still stored, since TakePress erases the entry the
            // iterator points to. The press is gone before Invoke runs, so a listener finds none
            // left for this finger.
            const bool clicks = ReleaseClicks(*press, touch.position);
            Ref<Button> pressed = TakePress(touch.fingerId);
            if (Button* button = pressed.Get(); button && clicks) {
                button->Invoke();
                rectPass = ++passes; // the click may have moved anything
            }
            break;
        }
        case TouchPhase::Cancelled:
            TakePress(touch.fingerId);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
        }
    }
    // Ends the pass, so lookups made between steps do not use its rectangles.
    rectPass = 0;
}

void EventSystem::EndOfFrame() {
    Trace* trace = world.GetTrace();
    if (!trace)
        return;
    for (Component* c : world.Texts())
        if (auto* label = static_cast<Text*>(c); label->text != label->tracedText) {
            const bool first = !label->traced;
            label->traced = true;
            // Stored even when no line is written, so a change made while the label is inactive is
            // not reported once it shows again.
            label->tracedText = label->text;
            if (!first && label->IsActiveAndEnabled())
                trace->Text(label->Object().Path(), label->text);
        }
}
