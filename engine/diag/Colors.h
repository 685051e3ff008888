#pragma once

#include "engine/diag/LogMarkup.h"

#include <string_view>

// Colour names for log mark-up, values 0 to 20 in alphabetical order.
enum class Colors {
    aqua,
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    magenta,
    maroon,
    navy,
    olive,
    purple,
    red,
    silver,
    teal,
    white,
    yellow,
};

// The mark-up name of a colour ("darkblue"); a value outside the list reads as "white".
inline std::string_view ColorName(Colors color) {
    const auto& named = LogMarkup::NamedColors();
    const auto index = static_cast<size_t>(color);
    return index < named.size() ? named[index].name : std::string_view("white");
}
