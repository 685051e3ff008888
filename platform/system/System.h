#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Log;
class Trace;

// A local date and time from its calendar fields (month 1 to 12); nullopt when there is no such
// date or time.
std::optional<std::tm> LocalTime(int year, int month, int day, int hour, int minute, int second = 0);

// Services of the operating system.
class System {
public:
    System(Log& logTo, Trace* traceTo, bool isHeadless) : log(logTo), trace(traceTo), headless(isHeadless) {}

    // Opens an address with the system (xdg-open, never a shell), for the schemes market, http and
    // https only; others are refused with a log line. Headless runs only trace it.
    bool OpenUrl(std::string_view url);
    // The app's own store identifier; the one place it is written.
    std::string StoreIdentifier() const { return "com.Quillomir.Vesperine"; }
    std::string EngineVersion() const { return "1.0"; }
    // The local calendar and clock.
    std::tm LocalNow() const;
    // From now on the local calendar and clock start at `start` (local time) and move on by the
    // seconds `elapsed` answers, so a run can be set on any day.
    void SetClock(std::tm start, std::function<double()> elapsed);
    // Seconds of inactivity before the screen sleeps; negative: never.
    int sleepTimeout = -2;
    // The store's web page for a "market://details?QUERY" link, opened instead on a desktop that
    // has no handler for "market:"; "{query}" stands for QUERY.
    std::string storeWebPage = "https://play.google.com/store/apps/details?{query}";

private:
    // Collects opener processes that have finished, so none stays a zombie.
    void ReapChildren();
    // Whether the desktop has a program for "market:" links; asked once.
    bool HasMarketHandler();
    // The address to hand to the desktop: a market link becomes the store's web page without a
    // handler for it; empty (and a log line) when that page is no web address.
    std::string DesktopAddress(std::string_view url);
    std::optional<bool> marketHandler;
    Log& log;
    Trace* trace;
    bool headless;
    std::vector<int> children; // opener processes not yet reaped
    struct SetTime {
        std::time_t start;
        double elapsedAtStart;
        std::function<double()> elapsed;
    };
    std::optional<SetTime> clock;
};
