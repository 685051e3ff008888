/*
 * Decides which addresses may leave the app and keeps a local clock that can be set. OpenUrl
 * filters an address by its characters, its scheme and, for file addresses, the own-pages folder,
 * then traces it and, unless headless, passes it through DesktopAddress to Launch. OwnPageAddress
 * and FilePath are the two directions of one percent-escaping, and file addresses work only after
 * SetOwnPages has been given a folder. BeforeLinkOut only delays an action behind the gate; it
 * does not check the address.
 */
#include "engine/system/System.h"

#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "engine/system/LinkGate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <string>

namespace {

// The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
// count as below 0x20.
bool HasControlCharacters(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// The scheme in lower case, or empty when the address does not start with one.
std::string Scheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
        return {};
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) == 0 && c != '+' && c != '-' && c != '.') {
            return {};
        }
        scheme += static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

// Compares exactly, so it relies on Scheme having lowered the case.
bool AllowedScheme(const std::string& scheme) {
    return scheme == "market" || scheme == "http" || scheme == "https";
}

constexpr std::string_view filePrefix = "file://";

// Letters, digits and the marks a path keeps as they are; every other byte is escaped.
bool KeptInPath(unsigned char c) {
    return std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
}

// The path of a "file://" address with its escapes undone; nullopt for a malformed escape, a
// host part or an escaped NUL.
std::optional<std::string> FilePath(std::string_view url) {
    std::string_view rest = url.substr(filePrefix.size());
    if (rest.empty() || rest[0] != '/')
        return std::nullopt;
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        unsigned value = 0;
        const char* digits = rest.data() + i + 1;
        // Both digits must exist and be consumed: "%4" at the end fails the length test, and "%4G"
        // stops from_chars after one digit.
        if (i + 2 >= rest.size() || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2 ||
            value == 0)
            return std::nullopt;
        path += static_cast<char>(value);
        i += 2;
    }
    return path;
}

} // namespace

std::optional<std::tm> LocalTime(int year, int month, int day, int hour, int minute, int second) {
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // date.ok() knows the month lengths, so 29 February passes only in a leap year. Second 60 is
    // let through because std::tm allows a leap second.
    if (year < 1900 || month < 1 || day < 1 || !date.ok() || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    std::tm out{};
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = hour;
    out.tm_min = minute;
    out.tm_sec = second;
    // A negative value leaves it to mktime to work out whether daylight saving applies.
    out.tm_isdst = -1;
    return out;
}

void System::SetOwnPages(std::filesystem::path folder) {
    std::error_code ec;
    // IsOwnPage compares this with a canonical path, so links and dots must be resolved here too.
    // A failure leaves the folder empty, which refuses every file address.
    ownPages = folder.empty() ? std::filesystem::path() : std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        ownPages.clear();
}

std::string System::OwnPageAddress(std::string_view name) const {
    if (ownPages.empty())
        return {};
    std::string address(filePrefix);
    for (char c : (ownPages / name).generic_string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInPath(byte)) {
            address += c;
        } else {
            // The high four bits come first: a space, 0x20, becomes "%20".
            constexpr const char* hex = "0123456789ABCDEF";
            address += '%';
            address += hex[byte >> 4];
            address += hex[byte & 15];
        }
    }
    return address;
}

bool System::IsOwnPage(std::string_view url) const {
    // The prefix is tested besides the scheme because "file:/x" has the right scheme but not the
    // prefix that FilePath cuts off unchecked.
    if (ownPages.empty() || Scheme(url) != "file" || !url.starts_with(filePrefix))
        return false;
    const std::optional<std::string> path = FilePath(url);
    if (!path)
        return false;
    std::error_code ec;
    // canonical fails for a path that does not exist. The extension is then read from the resolved
    // target, so a link named .html that points to another kind of file is refused.
    const std::filesystem::path page = std::filesystem::canonical(*path, ec);
    if (ec || page.extension() != ".html" || !std::filesystem::is_regular_file(page, ec))
        return false;
    // Inside the folder after every link and ".." is resolved.
    auto [folderEnd, pageAt] = std::mismatch(ownPages.begin(), ownPages.end(), page.begin(), page.end());
    // The comparison goes by whole path components, so "/a/pages2/x.html" is not inside
    // "/a/pages". The folder itself does not count as a page either.
    return folderEnd == ownPages.end() && pageAt != page.end();
}

bool System::OpenUrl(std::string_view url) {
    if (HasControlCharacters(url) || (!AllowedScheme(Scheme(url)) && !IsOwnPage(url))) {
        log.Warning("Refused to open address: " + std::string(url));
        return false;
    }
    // Traced before the headless return and before any market rewriting, so the trace holds the
    // address as it was asked for.
    if (trace != nullptr) {
        trace->Url(url);
    }
    if (headless) {
        return true;
    }
    const std::string address = DesktopAddress(url);
    if (address.empty())
        return false;
    return Launch(address);
}

// With a gate set, `go` may run after this call has returned, so whatever it captures must live
// that long.
void System::BeforeLinkOut(const std::string& url, std::function<void()> go) {
    if (linkGate)
        linkGate->Ask(url, std::move(go));
    else
        go();
}

std::string System::DesktopAddress(std::string_view url) {
    constexpr std::string_view details = "market://details?";
    // The handler is asked about only for links with this prefix; other addresses go through
    // unchanged.
    if (!url.starts_with(details) || HasMarketHandler())
        return std::string(url);
    std::string page = storeWebPage;
    const size_t at = page.find("{query}");
    if (at != std::string::npos)
        page.replace(at, 7, url.substr(details.size()));
    // The page comes from a stored setting: only a web address may come of it.
    const std::string scheme = Scheme(page);
    if (HasControlCharacters(page) || (scheme != "http" && scheme != "https")) {
        log.Warning("Refused the store's web page, not a web address: " + page);
        return {};
    }
    log.Info("No program opens market links; opening the store's web page " + page);
    return page;
}

void System::SetClock(std::tm start, std::function<double()> elapsed) {
    start.tm_isdst = -1;
    // Read before `elapsed` is moved into the clock, since the moved-from function could no longer
    // be relied on.
    const double now = elapsed ? elapsed() : 0;
    clock = SetTime{std::mktime(&start), now, std::move(elapsed)};
}

std::tm System::LocalNow() const {
    std::time_t now = std::time(nullptr);
    if (clock) {
        // Without an `elapsed` function the clock stands still at its start. With a start of
        // 08:00:00, 5 at the start and 65.9 now, 60.9 is cut to 60 and the time is 08:01:00.
        const double since = clock->elapsed ? clock->elapsed() - clock->elapsedAtStart : 0;
        now = clock->start + static_cast<std::time_t>(since);
    }
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
