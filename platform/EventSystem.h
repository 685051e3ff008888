#pragma once

#include "platform/Math.h"
#include "platform/Ref.h"

class World;
class SceneObject;
class Button;
class Graphic;

// UI input: a touch that begins over the topmost raycast-target graphic selects the button it
// belongs to (nothing when it is no button or the button is not interactable); its release over
// the same button clicks it. A touch that begins over no button clears the selection.
class EventSystem {
public:
    explicit EventSystem(World& world);
    // Frame phase 2.
    void Step();

    // The selected object, or null; safe to call from any callback.
    SceneObject* CurrentSelected() const { return selected.Get(); }
    void SetSelected(SceneObject* object) { selected = object; }
    // The topmost raycast-target graphic under a screen point (pixels, origin top-left).
    Graphic* GraphicAt(Vec2 screen) const;

private:
    World& world;
    Ref<SceneObject> selected;
    Ref<Button> pressed;
    int pressedFinger = -1;
};
