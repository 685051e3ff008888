#pragma once

// What a balloon is; Baloon::baloonType holds one as its number (the trace and the scenes use
// the numbers), and a number outside this list is an unknown kind that pops as nothing.
enum class BaloonKind : int {
    Plain = 0,
    Toy = 1,
    Cluster = 2,
    AddTime = 3,
    LoseTime = 4,
    Bomb = 5,
    DoublePoints = 6,
};
