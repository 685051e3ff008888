#pragma once

#include <functional>
#include <string>

// Stands between a tap and an address that would take the player out of the app; the app's
// grown-up check implements it.
class LinkGate {
public:
    virtual ~LinkGate() = default;
    // Runs `go` once a grown-up has let `url` open, in this frame or a later one; never when the
    // check is refused or given up.
    virtual void Ask(const std::string& url, std::function<void()> go) = 0;

protected:
    LinkGate() = default;
    LinkGate(const LinkGate&) = default;
    LinkGate& operator=(const LinkGate&) = default;
};
