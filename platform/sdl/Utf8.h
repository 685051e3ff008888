#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// What a byte that starts no well-formed character reads as.
constexpr std::uint32_t utf8Replacement = 0xfffd;

// The code points of UTF-8 text into out (its memory kept): a byte that starts no well-formed
// character (a stray continuation, a cut or overlong sequence, a surrogate, past U+10FFFF) reads
// as U+FFFD and the next byte starts afresh, so every byte counts once.
void DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& out);
