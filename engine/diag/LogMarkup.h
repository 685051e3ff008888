#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The rich-text mark-up of log lines (<color=red>, <color=#RRGGBB>, <size=N>, <b>, <i>) turned
// into terminal colours or taken out; a tag that is not well formed stays as text.
namespace LogMarkup {

struct NamedColor {
    std::string_view name;
    std::uint8_t r, g, b;
};

// The colour names the mark-up knows, in alphabetical order.
const std::array<NamedColor, 21>& NamedColors();

// ANSI escapes for colour, bold and italics; sizes are dropped. Escape characters already in
// the text are taken out, so a logged value cannot drive the terminal.
std::string ToTerminal(std::string_view text);
// The text without its tags.
std::string Strip(std::string_view text);

} // namespace LogMarkup
