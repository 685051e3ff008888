#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>

// Stops a debug build with the message when the engine is used in a way that would corrupt it,
// such as running a frame from inside one; release builds do not check.
inline void EngineAssert([[maybe_unused]] bool holds, [[maybe_unused]] const char* message,
                         [[maybe_unused]] std::source_location where = std::source_location::current()) {
#ifndef NDEBUG
    if (!holds) {
        std::fprintf(stderr, "%s:%u: engine misuse: %s\n", where.file_name(), where.line(), message);
        std::abort();
    }
#endif
}
