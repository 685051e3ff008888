#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Log;
class Trace;
class LinkGate;

// A local date and time from its calendar fields (month 1 to 12); nullopt when there is no such
// date or time.
std::optional<std::tm> LocalTime(int year, int month, int day, int hour, int minute, int second = 0);

// Services of the operating system.
class System {
public:
    System(Log& logTo, Trace* traceTo, bool isHeadless) : log(logTo), trace(traceTo), headless(isHeadless) {}

    // Opens an address with the system (xdg-open, never a shell; a new browser tab in a web page),
    // for the schemes market, http and https, and file for the app's own pages; others are refused
    // with a log line. Headless runs only trace it.
    bool OpenUrl(std::string_view url);
    // The folder of the app's own pages (the privacy policy): a file: address opens only when it
    // names an existing .html file inside it. Empty: no file: address opens.
    void SetOwnPages(std::filesystem::path folder);
    // The file: address of one of the app's own pages, by its name in that folder; empty when
    // there is no folder.
    std::string OwnPageAddress(std::string_view name) const;
    // The check every link out of the app passes first; null (the default) lets each through
    // at once. The gate unsets itself before it goes.
    void SetLinkGate(LinkGate* gate) { linkGate = gate; }
    LinkGate* GetLinkGate() const { return linkGate; }
    // What a tap that leaves the app does: `go` (which opens `url` and whatever else the tap
    // does) at once without a gate, otherwise once the gate lets `url` through.
    void BeforeLinkOut(const std::string& url, std::function<void()> go);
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
    // Hands a checked address to the system's opener; false after a log line when it cannot.
    bool Launch(std::string_view url);
    // Collects opener processes that have finished, so none stays a zombie.
    void ReapChildren();
    // Whether a file: address names one of the app's own pages.
    bool IsOwnPage(std::string_view url) const;
    // Whether the desktop has a program for "market:" links; asked once (a web page has none).
    bool HasMarketHandler();
    // The address to hand to the desktop: a market link becomes the store's web page without a
    // handler for it; empty (and a log line) when that page is no web address.
    std::string DesktopAddress(std::string_view url);
    std::optional<bool> marketHandler;
    LinkGate* linkGate = nullptr;
    std::filesystem::path ownPages; // absolute and normal, or empty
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
