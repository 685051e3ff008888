#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

class World;
class SceneObject;
class Button;
class Canvas;
class Graphic;

// UI input: a touch that begins over the topmost raycast-target graphic selects the button it
// belongs to (nothing when it is no button or the button is not interactable); its release over
// the same button clicks it, and so does a release on the spot where it pressed a button that
// has moved since (a popup still sliding in), unless another button is there now. A touch that
// begins over no button clears the selection; the selection otherwise stays after the click.
class EventSystem {
public:
    explicit EventSystem(World& world);
    // Frame phase 2.
    void Step();
    // Frame phase 9, before destroyed objects go: a label showing new text is a trace line (its
    // first text is not).
    void EndOfFrame();

    // The selected object, or null; safe to call from any callback.
    SceneObject* CurrentSelected() const { return selected.Get(); }
    void SetSelected(SceneObject* object) { selected = object; }
    // Whether the touch at that index of this frame's touches began on a button this frame, so a
    // finger handler answers for its own finger whatever the others did.
    bool TouchBeganOnButton(int touchIndex) const;
    // The topmost raycast-target graphic under a screen point (pixels, origin top-left): overlay
    // canvases above world canvases, a higher sorting order above, later in the hierarchy above.
    Graphic* GraphicAt(Vec2 screen) const;
    // The interactable button that a touch at the screen point would press, or null.
    Button* ButtonAt(Vec2 screen) const;
    // Forgets the button the finger pressed, so its release clicks nothing (a scroll drag).
    void CancelPress(int fingerId) { TakePress(fingerId); }

    // Graphics and buttons report here as they become raycast targets and stop being ones, as
    // colliders do to the physics.
    void TargetChanged(Graphic& graphic);
    void ButtonChanged(bool live);

private:
    struct Target {
        Graphic* graphic;
        mutable const Canvas* canvas = nullptr;
        mutable unsigned long long canvasVersion = ~0ull; // the hierarchy version canvas was found at
        // The graphic's screen rectangle as found in the pass of that number, if it has a place.
        mutable Rect rect{};
        mutable bool placed = false;
        mutable unsigned long long rectPass = 0;
    };
    struct Press {
        int fingerId;
        Ref<Button> button;
        // Where the button was on the screen when pressed.
        Rect pressedRect;
    };
    Ref<Button> TakePress(int fingerId);
    // Whether the finger's release at the point clicks the button it pressed.
    bool ReleaseClicks(const Press& press, Vec2 screen) const;
    Rect ScreenRectOf(const Button& button) const;

    World& world;
    Ref<SceneObject> selected;
    std::vector<Press> presses;
    std::vector<bool> beganOnButton; // by touch index, this frame
    std::vector<Target> targets;
    int liveButtons = 0;
    // Within one pass over the touches nothing moves until a click runs, so ten fingers find
    // the graphics' rectangles once; 0 outside a pass.
    unsigned long long rectPass = 0;
    unsigned long long passes = 0;
};
