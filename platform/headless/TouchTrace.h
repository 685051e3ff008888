#pragma once

#include "engine/core/Input.h"

#include <cstddef>

class Trace;

// Writes a finger's change as the trace's input line, the same from every front end; a
// stationary finger writes nothing.
void TraceTouch(Trace& trace, std::size_t slot, TouchPhase phase, Vec2 position);
