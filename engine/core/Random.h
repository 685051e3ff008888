#pragma once

#include <cstdint>
#include <random>

// The world's one seeded generator; every random draw of the game comes from it.
class Random {
public:
    explicit Random(unsigned seed = 1) : engine(seed) {}
    void Seed(unsigned seed) { engine.seed(seed); }
    // Integer from min to max - 1; min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float from min to max, both ends included.
    float Range(float min, float max);

private:
    std::mt19937 engine;
};
