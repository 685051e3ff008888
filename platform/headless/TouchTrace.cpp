/*
 * Formats a touch change as one JSON object and hands it to the trace under "input"; a phase other
 * than began, moved or ended is written as cancelled.
 */
#include "platform/headless/TouchTrace.h"

#include "engine/diag/Trace.h"

#include <cstdio>

void TraceTouch(Trace& trace, std::size_t slot, TouchPhase phase, Vec2 position) {
    if (phase == TouchPhase::Stationary)
        return;
    const char* name = phase == TouchPhase::Began   ? "began"
                       : phase == TouchPhase::Moved ? "moved"
                       : phase == TouchPhase::Ended ? "ended"
                                                    : "cancelled";
    char fields[160];
    // Coordinates keep one decimal: 12.34 is written as 12.3.
    std::snprintf(fields, sizeof fields, R"({"event":"touch","slot":%zu,"phase":"%s","x":%.1f,"y":%.1f})",
                  slot, name, static_cast<double>(position.x), static_cast<double>(position.y));
    trace.Members("input", fields);
}
