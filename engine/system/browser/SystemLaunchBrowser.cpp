// The web page's opener: a new browser tab, which has no handler for market links.
#include "engine/system/System.h"

#include <emscripten/emscripten.h>

namespace {

// noopener: the store or privacy page gets no handle on the game's page (and window.open then
// answers null whether or not the tab opened, so there is nothing to check).
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

} // namespace

bool System::Launch(std::string_view url) {
    std::string address(url);
    // The app's own pages (file:///assets/...) are the page's files too, served beside it.
    constexpr std::string_view file = "file://";
    if (address.starts_with(file))
        address = "." + address.substr(file.size());
    OpenInNewTab(address.c_str());
    return true;
}

bool System::HasMarketHandler() {
    marketHandler = false;
    return false;
}

void System::ReapChildren() {}
