#include "engine/core/Random.h"

#include <algorithm>
#include <cstdint>

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Own rejection sampling instead of std::uniform_int_distribution, whose draws differ between
    // standard libraries: a seed must replay the same game on every build.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    const std::uint64_t outcomes = std::uint64_t{1} << 32;
    const std::uint64_t limit = outcomes - outcomes % span;
    std::uint64_t draw = engine();
    while (draw >= limit) {
        draw = engine();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float min, float max) {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 itself a possible draw.
    const float u = static_cast<float>(engine() >> 8) * (1.0f / 16777215.0f);
    if (u >= 1.0f) {
        return max;
    }
    const float value = min + (max - min) * u;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}
