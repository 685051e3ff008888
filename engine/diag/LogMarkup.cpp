/*
 * Turns log mark-up into terminal escapes or removes it, in one pass shared by both public
 * functions. At each '<' the renderer asks the tag reader whether a known tag starts there; the
 * reader checks colours and sizes and returns the tag's length and the escape it switches on.
 * Opening tags go on a list, which closing tags search to find what they end. Whatever is not
 * recognised is copied as ordinary text.
 */
#include "engine/diag/LogMarkup.h"

#include "engine/diag/FromChars.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace LogMarkup {

// The order must match the Colors enum, because ColorName uses the enum value as an index here:
// darkblue is 5 in both. The array is static, so references and names taken from it stay valid.
const std::array<NamedColor, 21>& NamedColors() {
    static constexpr std::array<NamedColor, 21> colors{{
        {"aqua", 0x00, 0xff, 0xff},      {"black", 0x00, 0x00, 0x00}, {"blue", 0x00, 0x00, 0xff},
        {"brown", 0xa5, 0x2a, 0x2a},     {"cyan", 0x00, 0xff, 0xff},  {"darkblue", 0x00, 0x00, 0xa0},
        {"fuchsia", 0xff, 0x00, 0xff},   {"green", 0x00, 0x80, 0x00}, {"grey", 0x80, 0x80, 0x80},
        {"lightblue", 0xad, 0xd8, 0xe6}, {"lime", 0x00, 0xff, 0x00},  {"magenta", 0xff, 0x00, 0xff},
        {"maroon", 0x80, 0x00, 0x00},    {"navy", 0x00, 0x00, 0x80},  {"olive", 0x80, 0x80, 0x00},
        {"purple", 0x80, 0x00, 0x80},    {"red", 0xff, 0x00, 0x00},   {"silver", 0xc0, 0xc0, 0xc0},
        {"teal", 0x00, 0x80, 0x80},      {"white", 0xff, 0xff, 0xff}, {"yellow", 0xff, 0xff, 0x00},
    }};
    return colors;
}

namespace {

enum class TagKind { Color, Size, Bold, Italics };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::string escape; // what an opening tag switches on in a terminal
    size_t length = 0;  // characters of the tag in the text
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// #RGB, #RGBA, #RRGGBB or #RRGGBBAA; the alpha is read and left out.
std::optional<NamedColor> HexColor(std::string_view code) {
    if (code.size() < 2 || code[0] != '#')
        return std::nullopt;
    code.remove_prefix(1);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return HexDigit(c) >= 0; }))
        return std::nullopt;
    // A single digit is doubled by the factor 17, so #f80 gives 15*17=255, 8*17=136 and 0, the
    // same as #ff8800, where 8*16+8=136.
    auto channel = [&](size_t i, size_t width) {
        if (width == 1)
            return static_cast<std::uint8_t>(HexDigit(code[i]) * 17);
        return static_cast<std::uint8_t>(HexDigit(code[2 * i]) * 16 + HexDigit(code[2 * i + 1]));
    };
    if (code.size() == 3 || code.size() == 4)
        return NamedColor{{}, channel(0, 1), channel(1, 1), channel(2, 1)};
    if (code.size() == 6 || code.size() == 8)
        return NamedColor{{}, channel(0, 2), channel(1, 2), channel(2, 2)};
    return std::nullopt;
}

// Quotes are taken off only as a pair, then names are tried before hex codes. Names match in lower
// case only.
std::optional<NamedColor> ColorOf(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    for (const NamedColor& named : NamedColors())
        if (named.name == value)
            return named;
    return HexColor(value);
}

// The number must fill the whole value and be above zero: "14" passes, while "14px", "0", "+14"
// and a number too big for int fail.
bool IsSize(std::string_view value) {
    int size = 0;
    auto [end, ec] = FromChars(value.data(), value.data() + value.size(), size);
    return ec == std::errc() && end == value.data() + value.size() && size > 0;
}

// The tag that starts at text[0] ('<'), if it is one the mark-up knows.
std::optional<Tag> ReadTag(std::string_view text) {
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view body = text.substr(1, close - 1);
    // The length counts both brackets: in "<b>" the '>' is at 2, so the length is 3 and the body
    // is "b".
    Tag tag{TagKind::Bold, false, {}, close + 1};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (body == "b") {
        tag.kind = TagKind::Bold;
        tag.escape = "\x1b[1m";
        return tag;
    }
    if (body == "i") {
        tag.kind = TagKind::Italics;
        tag.escape = "\x1b[3m";
        return tag;
    }
    if (tag.closing) {
        if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        else
            return std::nullopt;
        return tag;
    }
    if (body.starts_with("color=")) {
        std::optional<NamedColor> color = ColorOf(body.substr(6));
        if (!color)
            return std::nullopt;
        tag.kind = TagKind::Color;
        tag.escape = "\x1b[38;2;" + std::to_string(color->r) + ";" + std::to_string(color->g) + ";" +
                     std::to_string(color->b) + "m";
        return tag;
    }
    // A size has no escape but is still returned as a tag, so that its closing tag finds a partner
    // and both vanish from the output.
    if (body.starts_with("size=") && IsSize(body.substr(5))) {
        tag.kind = TagKind::Size;
        return tag;
    }
    return std::nullopt;
}

// Walks the text once; tags become escapes (terminal) or nothing, and a closing tag without an
// open one of its kind stays as text.
std::string Render(std::string_view text, bool terminal) {
    constexpr std::string_view reset = "\x1b[0m";
    std::string out;
    out.reserve(text.size());
    std::vector<Tag> open;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<') {
            if (std::optional<Tag> tag = ReadTag(text.substr(i))) {
                if (!tag->closing) {
                    if (terminal)
                        out += tag->escape;
                    i += tag->length;
                    open.push_back(std::move(*tag));
                    continue;
                }
                // Searching from the back pairs a closing tag with the innermost open one of its
                // kind, even when tags overlap.
                auto match = std::find_if(open.rbegin(), open.rend(),
                                          [&](const Tag& o) { return o.kind == tag->kind; });
                if (match != open.rend()) {
                    // Turns the reverse iterator into a forward one to the same element, so only
                    // the matched tag goes.
                    open.erase(std::next(match).base());
                    if (terminal) {
                        // The reset ends every style at once, so those still open are switched on
                        // again, oldest first, letting an inner colour win. In "<b><i>x</b>y" the
                        // closing tag resets, then italics is sent again for y.
                        out += reset;
                        for (const Tag& o : open)
                            out += o.escape;
                    }
                    i += tag->length;
                    continue;
                }
            }
        }
        // Reached also by a '<' that starts no usable tag. Only that one character is consumed, so
        // in "<<b>" the first '<' is copied and the tag after it still counts.
        if (!(terminal && c == '\x1b'))
            out += c;
        ++i;
    }
    // Tags left open would otherwise style whatever the terminal prints next.
    if (terminal && !open.empty())
        out += reset;
    return out;
}

} // namespace

std::string ToTerminal(std::string_view text) {
    return Render(text, true);
}

std::string Strip(std::string_view text) {
    return Render(text, false);
}

} // namespace LogMarkup
