#pragma once

class Trace;

// While alive, a fatal signal (a crash or an abort) first writes the trace's buffered lines, then
// ends the process as the signal would have. One at a time per process.
class CrashFlush {
public:
    explicit CrashFlush(Trace* trace);
    ~CrashFlush();
    CrashFlush(const CrashFlush&) = delete;
    CrashFlush& operator=(const CrashFlush&) = delete;
};
