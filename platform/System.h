#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class Log;
class Trace;

// Services of the operating system.
class System {
public:
    System(Log& logTo, Trace* traceTo, bool isHeadless) : log(logTo), trace(traceTo), headless(isHeadless) {}

    // Opens an address with the system (xdg-open, never a shell), for the schemes market, http and
    // https only; others are refused with a log line. Headless runs only trace it.
    bool OpenUrl(std::string_view url);
    // The app's own store identifier; the one place it is written.
    std::string StoreIdentifier() const { return "com.Quillomir.Vesperine"; }
    std::string EngineVersion() const { return "balloonpop-engine 1.0"; }
    // The local calendar and clock.
    std::tm LocalNow() const;
    // Seconds of inactivity before the screen sleeps; negative: never.
    int sleepTimeout = -2;

private:
    // Collects opener processes that have finished, so none stays a zombie.
    void ReapChildren();
    Log& log;
    Trace* trace;
    bool headless;
    std::vector<int> children; // opener processes not yet reaped
};
