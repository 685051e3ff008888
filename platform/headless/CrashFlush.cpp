#include "platform/headless/CrashFlush.h"

#include "engine/diag/Trace.h"

#include <csignal>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A signal handler can reach nothing else; it is set only while a CrashFlush lives.
Trace* volatile crashTrace = nullptr;

extern "C" void WriteTraceAndDie(int signal) {
    if (Trace* trace = crashTrace)
        trace->WriteAfterCrash();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

CrashFlush::CrashFlush(Trace* trace) {
    if (!trace)
        return;
    crashTrace = trace;
    for (int s : fatalSignals)
        std::signal(s, WriteTraceAndDie);
}

CrashFlush::~CrashFlush() {
    if (!crashTrace)
        return;
    for (int s : fatalSignals)
        std::signal(s, SIG_DFL);
    crashTrace = nullptr;
}
