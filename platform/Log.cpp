/*
 * Sends each message to stderr and to the trace if there is one; switched off, it drops both.
 * Turning echoInfo off silences info on stderr only.
 */
#include "platform/Log.h"

#include "platform/Trace.h"

#include <cstdio>

namespace {

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "error";
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (!enabled) {
        return;
    }
    const char* name = LevelName(level);
    if (level != LogLevel::Info || echoInfo) {
        // The length is passed because a string_view need not end in a zero.
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
    }
    if (trace != nullptr) {
        trace->Log(name, text);
    }
}
