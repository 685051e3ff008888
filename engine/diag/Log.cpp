/*
 * Sends each log line to stderr, filtered by level and with its mark-up rendered or stripped, and
 * to the trace with its text as given.
 */
#include "engine/diag/Log.h"

#include "engine/diag/LogMarkup.h"
#include "engine/diag/Trace.h"

#include <cstdio>
#include <unistd.h>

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

Log::Log(Trace* traceTo) : trace(traceTo), terminalColors(isatty(fileno(stderr)) == 1) {}

void Log::Write(LogLevel level, std::string_view text) {
    if (!enabled) {
        return;
    }
    const char* name = LevelName(level);
    // The echo setting silences only info lines on stderr; warnings and errors print regardless,
    // and the trace call below gets every level.
    if (level != LogLevel::Info || echoInfo) {
        const std::string shown = terminalColors ? LogMarkup::ToTerminal(text) : LogMarkup::Strip(text);
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(shown.size()), shown.data());
    }
    if (trace != nullptr) {
        trace->Log(name, text);
    }
}
