#pragma once

#include "engine/core/Input.h"

#include <SDL2/SDL_events.h>
#include <cstdint>
#include <vector>

class World;

// Turns SDL events into the frame's touches, back key and app events: the left mouse button is
// one finger, each (touch id, finger id) pair of a touch screen another. Touches keep the order
// in which they began; one that ends in the frame it began shows as begun that frame and ended
// the next. A cancelled touch shows as cancelled, also in the frame it began, so it never clicks
// or pops: SDL has no event for it, so the front end that learns of one feeds an event of the
// type given to SetFingerCancelEvent with the finger's ids in its tfinger fields. Events SDL
// synthesizes from the other kind of pointer are dropped.
class InputMapper {
public:
    enum class AppEvent { Pause, Resume, Quit };

    InputMapper() {
        pointers.reserve(maxPointers);
        touches.reserve(maxPointers);
    }

    // The event type (from SDL_RegisterEvents) that says a finger was cancelled.
    void SetFingerCancelEvent(Uint32 type) { fingerCancelEvent = type; }
    // Pixels of the drawing surface and size of the window in points, to scale SDL coordinates.
    void SetSurface(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight);

    // Starts a frame: touches that ended leave, the rest hold still until events move them.
    void BeginFrame();
    void Feed(const SDL_Event& event);
    // Settles the frame's touches; call once after the last Feed.
    void EndFrame();

    const std::vector<Touch>& Touches() const { return touches; }
    bool BackPressed() const { return backPressed; }
    // Pause, resume and quit of this frame in the order they happened, pause and resume once
    // per change.
    const std::vector<AppEvent>& AppEvents() const { return appEvents; }
    bool Paused() const { return paused; }

    // Hands the frame to the world: touches and back key into its input, pause, resume and
    // quit to its components, each as a trace line.
    void Apply(World& world) const;

private:
    struct Pointer {
        bool mouse = false;
        SDL_TouchID touchId = 0;
        SDL_FingerID fingerId = 0;
        int id = 0; // the touch's finger id as the game sees it
        Vec2 position;
        bool began = false; // began and moved: this frame
        bool moved = false;
        bool ended = false; // ended and cancelled: until the end has been reported
        bool cancelled = false;
        bool gone = false; // the end was reported; leaves at the next frame
    };
    static constexpr size_t maxPointers = 32;

    Pointer* Live(bool mouse, SDL_TouchID touchId, SDL_FingerID fingerId);
    void Down(bool mouse, SDL_TouchID touchId, SDL_FingerID fingerId, Vec2 at);
    void Move(Pointer* p, Vec2 at);
    void Up(Pointer* p, Vec2 at);
    // Before or after its up: the platform may report the end and then say it was a cancel.
    void Cancel(SDL_TouchID touchId, SDL_FingerID fingerId, Vec2 at);
    void CancelAll();
    void SetPaused(bool value);
    // The window closing and the app ending both quit, once.
    void SendQuit();
    int FreeId() const;
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromFinger(float x, float y) const;

    std::vector<Pointer> pointers;
    std::vector<Touch> touches;
    std::vector<AppEvent> appEvents;
    bool backPressed = false;
    bool paused = false;
    bool quitSent = false;
    Uint32 fingerCancelEvent = 0;
    float pixelWidth = 1, pixelHeight = 1;
    float pointScaleX = 1, pointScaleY = 1;
};
