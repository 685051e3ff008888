#include "engine/core/WorldSlots.h"

std::size_t WorldSlots::NextNumber() {
    // Counted as the program (and a module it loads) initialises its statics, on the main thread.
    static std::size_t count = 0;
    return count++;
}

WorldSlots::~WorldSlots() {
    while (!made.empty())
        made.pop_back();
}
