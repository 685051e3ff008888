#pragma once

#include <cstdio>
#include <cstdlib>

// Stops a debug build with the message when the engine is used in a way that would corrupt it,
// such as running a frame from inside one; release builds do not check.
inline void EngineAssertAt([[maybe_unused]] bool holds, [[maybe_unused]] const char* message,
                           [[maybe_unused]] const char* file, [[maybe_unused]] unsigned line) {
#ifndef NDEBUG
    if (!holds) {
        std::fprintf(stderr, "%s:%u: engine misuse: %s\n", file, line, message);
        std::abort();
    }
#endif
}

// A macro so that the message names the caller's file and line (libc++ 13 has no
// std::source_location).
#define EngineAssert(holds, message) EngineAssertAt((holds), (message), __FILE__, __LINE__)
