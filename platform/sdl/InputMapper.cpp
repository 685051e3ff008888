/*
 * Gathers SDL events into one frame of touches, back key and app events, then hands that frame to
 * the world. The calls run in a fixed order: BeginFrame, Feed for each event, EndFrame, Apply.
 * Feed sorts events into Down, Move, Up and Cancel, which merely set flags on the entries in
 * pointers; EndFrame boils the flags down to one phase per touch. An entry outlives its finger
 * until its end has been reported, and the next BeginFrame removes it.
 */
#include "platform/sdl/InputMapper.h"

#include "engine/core/World.h"
#include "platform/headless/TouchTrace.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>
#include <algorithm>

// Sizes below 1 count as 1, so a window of size 0 causes no division by zero. A surface 2000
// pixels wide in a window of 1000 points gives a scale of 2, and a mouse at x 300 lands on pixel
// 600.
void InputMapper::SetSurface(int pixelW, int pixelH, int windowW, int windowH) {
    pixelWidth = static_cast<float>(std::max(1, pixelW));
    pixelHeight = static_cast<float>(std::max(1, pixelH));
    pointScaleX = pixelWidth / static_cast<float>(std::max(1, windowW));
    pointScaleY = pixelHeight / static_cast<float>(std::max(1, windowH));
}

void InputMapper::BeginFrame() {
    // Erasing keeps the others in the order they began. The ended flag is not reset below: a tap
    // that began and ended in the last frame still has its end to report.
    std::erase_if(pointers, [](const Pointer& p) { return p.gone; });
    for (Pointer& p : pointers) {
        p.began = false;
        p.moved = false;
    }
    appEvents.clear();
    backPressed = false;
}

Vec2 InputMapper::FromWindow(int x, int y) const {
    return {static_cast<float>(x) * pointScaleX, static_cast<float>(y) * pointScaleY};
}

// SDL gives finger positions as fractions of the window, so 0.5 on a surface 1080 pixels wide is
// pixel 540.
Vec2 InputMapper::FromFinger(float x, float y) const {
    return {x * pixelWidth, y * pixelHeight};
}

// Finds the entry whose finger is still down. Ended and cancelled entries are passed over, so a
// finger that comes down again gets a new entry while the old one waits to report its end. The ids
// do not matter for the mouse.
InputMapper::Pointer* InputMapper::Live(bool mouse, SDL_TouchID touchId, SDL_FingerID fingerId) {
    for (Pointer& p : pointers)
        if (!p.ended && !p.cancelled && p.mouse == mouse &&
            (mouse || (p.touchId == touchId && p.fingerId == fingerId)))
            return &p;
    return nullptr;
}

// Gives the smallest id that no entry holds: with 0 and 2 taken it is 1. Entries that have ended
// keep their id until BeginFrame removes them, so two touches of one frame cannot share an id.
int InputMapper::FreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(pointers.begin(), pointers.end(), [id](const Pointer& p) { return p.id == id; }))
            return id;
}

void InputMapper::Down(bool mouse, SDL_TouchID touchId, SDL_FingerID fingerId, Vec2 at) {
    if (Pointer* p = Live(mouse, touchId, fingerId)) {
        // A second down without an up in between: the up was lost, the finger is still there.
        Move(p, at);
        return;
    }
    // A finger beyond the limit is ignored for good: its later moves and its up find no live
    // entry.
    if (pointers.size() >= maxPointers)
        return;
    Pointer p;
    p.mouse = mouse;
    p.touchId = touchId;
    p.fingerId = fingerId;
    p.id = FreeId();
    p.position = at;
    p.began = true;
    pointers.push_back(p);
}

// Null is a normal argument here and in Up: the mouse moving with no button held has no live
// entry.
void InputMapper::Move(Pointer* p, Vec2 at) {
    if (!p)
        return;
    p->position = at;
    p->moved = true;
}

void InputMapper::Up(Pointer* p, Vec2 at) {
    if (!p)
        return;
    p->position = at;
    p->ended = true;
}

void InputMapper::Cancel(SDL_TouchID touchId, SDL_FingerID fingerId, Vec2 at) {
    // Unlike Live this also matches an entry that has ended, so a cancel that follows the up in
    // the same frame still turns the end into a cancel.
    for (Pointer& p : pointers)
        if (!p.mouse && !p.cancelled && p.touchId == touchId && p.fingerId == fingerId) {
            p.position = at;
            p.cancelled = true;
            return;
        }
}

void InputMapper::CancelAll() {
    // A touch already lifted keeps its normal end.
    for (Pointer& p : pointers)
        if (!p.ended)
            p.cancelled = true;
}

void InputMapper::SendQuit() {
    // BeginFrame does not reset this flag, so a window close followed by SDL_QUIT gives one Quit,
    // even frames apart.
    if (quitSent)
        return;
    quitSent = true;
    appEvents.push_back(AppEvent::Quit);
}

void InputMapper::SetPaused(bool value) {
    // Minimizing a window can bring both a minimize and a focus loss event; the second changes
    // nothing and is dropped.
    if (value == paused)
        return;
    paused = value;
    // Ups that happen while another window has the pointer never reach us.
    if (paused)
        CancelAll();
    appEvents.push_back(paused ? AppEvent::Pause : AppEvent::Resume);
}

void InputMapper::Feed(const SDL_Event& e) {
    // The type is known only at run time, so it cannot be a case label below. 0 means that none
    // was set.
    if (fingerCancelEvent != 0 && e.type == fingerCancelEvent) {
        Cancel(e.tfinger.touchId, e.tfinger.fingerId, FromFinger(e.tfinger.x, e.tfinger.y));
        return;
    }
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches. Letting them in would count one finger
        // twice; the finger cases drop the opposite kind for the same reason.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            Down(true, 0, 0, FromWindow(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Move(Live(true, 0, 0), FromWindow(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            Up(Live(true, 0, 0), FromWindow(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
            Down(false, e.tfinger.touchId, e.tfinger.fingerId, FromFinger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
            Move(Live(false, e.tfinger.touchId, e.tfinger.fingerId), FromFinger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
            Up(Live(false, e.tfinger.touchId, e.tfinger.fingerId), FromFinger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_KEYDOWN:
        // Key repeats are skipped, so holding the key down is one press.
        if (!e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK ||
             e.key.keysym.sym == SDLK_AC_BACK))
            backPressed = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            SendQuit();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        SendQuit();
        break;
    default:
        break;
    }
}

void InputMapper::EndFrame() {
    touches.clear();
    // Several flags can be set at once and the first match wins. A down, a move and an up in one
    // frame give Began; the next BeginFrame clears began and moved, and the touch then gives
    // Ended.
    for (Pointer& p : pointers) {
        // A touch cancelled in the frame it began never shows as begun.
        TouchPhase phase = p.cancelled ? TouchPhase::Cancelled
                           : p.began   ? TouchPhase::Began
                           : p.ended   ? TouchPhase::Ended
                           : p.moved   ? TouchPhase::Moved
                                       : TouchPhase::Stationary;
        // Goes by the reported phase, not by the ended flag, so a touch shown as Began stays one
        // more frame.
        p.gone = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        touches.push_back(Touch{p.id, phase, p.position});
    }
}

void InputMapper::Apply(World& world) const {
    Trace* trace = world.GetTrace();
    world.input.EditTouches() = touches;
    if (trace)
        for (size_t i = 0; i < touches.size(); ++i)
            TraceTouch(*trace, i, touches[i].phase, touches[i].position);
    if (backPressed) {
        world.input.SetBackKeyDown(true);
        if (trace)
            trace->Members("input", R"({"event":"back"})");
    }
    // Runs in the order of arrival, so a pause and a resume within one frame both reach the world.
    // Quit skips the lines below, which serve pause and resume.
    for (AppEvent e : appEvents) {
        if (e == AppEvent::Quit) {
            world.SendApplicationQuit();
            continue;
        }
        if (trace)
            trace->Members("app", e == AppEvent::Pause ? R"({"event":"pause"})" : R"({"event":"resume"})");
        world.SendApplicationPause(e == AppEvent::Pause);
    }
}
