#pragma once

#include "engine/diag/Colors.h"

#include <string>
#include <string_view>

// Log mark-up around a message; each answers a new string with the message unchanged inside.
class StringLoggingExtensions {
public:
    // "<color=red>message</color>".
    static std::string Colored(std::string_view message, Colors color);
    // The same with any colour text, "#ff8800" for example.
    static std::string Colored(std::string_view message, std::string_view colorCode);
    // "<size=14>message</size>".
    static std::string Sized(std::string_view message, int size);
    // "<b>message</b>".
    static std::string Bold(std::string_view message);
    // "<i>message</i>".
    static std::string Italics(std::string_view message);
};
