/*
 * Checks that a WorldSlots table makes one value per type on first request, hands back that same
 * value later, and destroys its values in reverse order of making. The test types log their
 * destruction in a shared list.
 */
#include "engine/core/WorldSlots.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shared by the destructors below and filled by any Named or Other that dies, so a test clears it
// before use.
std::vector<std::string> gone;

struct Counter {
    int count = 7;
};

struct Named {
    ~Named() { gone.push_back(name); }
    std::string name = "unnamed";
};

struct Other {
    ~Other() { gone.push_back("other"); }
};

TEST(WorldSlots, EachTableMakesItsOwnSlotOnFirstUseFromTheFirstValues) {
    WorldSlots first, second;
    Counter& counter = first.Get<Counter>();
    EXPECT_EQ(counter.count, 7);
    counter.count = 3;
    EXPECT_EQ(&first.Get<Counter>(), &counter);
    EXPECT_EQ(first.Get<Counter>().count, 3);
    EXPECT_EQ(second.Get<Counter>().count, 7);
    EXPECT_NE(&second.Get<Counter>(), &counter);
}

// A slot made later may hold references into an earlier one, so they go in reverse.
TEST(WorldSlots, SlotsGoWithTheirTableLastMadeFirst) {
    gone.clear();
    {
        // The inner block ends the table's life before the list is read. Named is made first and
        // Other second, so the list reads other, then named.
        WorldSlots slots;
        slots.Get<Named>().name = "named";
        slots.Get<Other>();
        EXPECT_TRUE(gone.empty());
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"other", "named"}));
}

} // namespace
