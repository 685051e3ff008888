/*
 * Decodes one sequence per turn of the loop, advancing by its full length when well formed and by
 * one byte otherwise.
 */
#include "platform/sdl/Utf8.h"

#include <cstddef>

void DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& out) {
    // Per sequence length: the lead byte's payload bits and the smallest code point it may carry.
    constexpr std::uint32_t leadBits[] = {0x7f, 0x1f, 0x0f, 0x07};
    constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80           ? 0
                                  : (lead >> 5) == 0x6  ? 1
                                  : (lead >> 4) == 0xe  ? 2
                                  : (lead >> 3) == 0x1e ? 3
                                                        : 4;
        // An extra of 4 marks an invalid lead byte; testing it first keeps leadBits[extra] in
        // range.
        bool ok = extra < 4 && i + extra < text.size();
        std::uint32_t code = ok ? lead & leadBits[extra] : 0;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        // Bytes C0 80 decode to 0, below the least 0x80 for two bytes, so each reads as a
        // replacement.
        ok = ok && code >= least[extra] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        out.push_back(ok ? code : utf8Replacement);
        i += ok ? extra + 1 : 1;
    }
}
