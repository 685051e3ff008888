#pragma once

#include "engine/core/Math.h"

#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position; // screen pixels, origin top-left
};

// Touches and keys of the current frame, written by the backend in frame phase 1.
class Input {
public:
    // The current touches in order; entry N is not a finger id.
    const std::vector<Touch>& Touches() const { return touches; }
    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches[static_cast<size_t>(index)]; }
    // The back key went down this frame.
    bool BackKeyDown() const { return backDown; }

    // Backend side: replace this frame's touches and key state.
    std::vector<Touch>& EditTouches() { return touches; }
    void SetBackKeyDown(bool down) { backDown = down; }

    Input() { touches.reserve(16); }

private:
    std::vector<Touch> touches;
    bool backDown = false;
};
