/*
 * Builds marked-up log messages by putting an opening and a closing tag around the text, all
 * through one helper that reserves the full length first.
 */
#include "engine/diag/StringLoggingExtensions.h"

namespace {

std::string Wrapped(std::string_view open, std::string_view message, std::string_view close) {
    std::string out;
    out.reserve(open.size() + message.size() + close.size());
    out.append(open).append(message).append(close);
    return out;
}

} // namespace

// Goes through the colour's name, so a value outside the enum comes out as white.
std::string StringLoggingExtensions::Colored(std::string_view message, Colors color) {
    return Colored(message, ColorName(color));
}

std::string StringLoggingExtensions::Colored(std::string_view message, std::string_view colorCode) {
    // The joined opening tag is a temporary that lives until the call returns, long enough for the
    // helper's view of it.
    return Wrapped("<color=" + std::string(colorCode) + ">", message, "</color>");
}

std::string StringLoggingExtensions::Sized(std::string_view message, int size) {
    return Wrapped("<size=" + std::to_string(size) + ">", message, "</size>");
}

std::string StringLoggingExtensions::Bold(std::string_view message) {
    return Wrapped("<b>", message, "</b>");
}

std::string StringLoggingExtensions::Italics(std::string_view message) {
    return Wrapped("<i>", message, "</i>");
}
