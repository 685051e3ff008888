// The renderer's UTF-8 reading of a text (a downloaded catalogue's app names among them): every
// code point it gives is one a font can be asked for, it gives no more of them than there are
// bytes, and well-formed text comes back byte for byte.
#include "fuzz/support/Check.h"
#include "platform/sdl/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Encode(const std::vector<std::uint32_t>& codes) {
    std::string out;
    for (std::uint32_t c : codes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        const unsigned lead[] = {0, 0xc0, 0xe0, 0xf0};
        out += static_cast<char>(lead[extra] | (c >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k)
            out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3f));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint32_t> codes;
    DecodeUtf8(text, codes);
    Check(codes.size() <= text.size(), "more code points than bytes");
    bool replaced = false;
    for (std::uint32_t c : codes) {
        Check(c <= 0x10ffff && (c < 0xd800 || c > 0xdfff), "a code point no font has: " + std::to_string(c));
        replaced |= c == utf8Replacement;
    }
    // Without a replacement the text was well-formed, and writing it back gives the same bytes.
    if (!replaced)
        Check(Encode(codes) == text, "well-formed text read as something else");
    std::vector<std::uint32_t> again;
    DecodeUtf8(Encode(codes), again);
    Check(again == codes, "the code points read back differ");
    return 0;
}
