#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// What a class above the core keeps for a whole world (flags, the one live manager) lives in a
// slot of that world: made, from its type's first values, the first time it is asked for, and
// destroyed with the world. So every world starts it afresh and no world sees another's. A type
// is numbered once for the program, and its slot is an index into the world's table: readers
// that run for every balloon every frame pay a bounds check and a load.
class WorldSlots {
public:
    WorldSlots() = default;
    WorldSlots(const WorldSlots&) = delete;
    WorldSlots& operator=(const WorldSlots&) = delete;
    // The slots go in the reverse order of their making.
    ~WorldSlots();

    template <class T> T& Get() {
        const std::size_t number = slotNumber<T>;
        if (number < byNumber.size() && byNumber[number]) [[likely]]
            return *static_cast<T*>(byNumber[number]);
        return Make<T>(number);
    }

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T> struct Holder final : Slot { T value{}; };

    // A type's number never changes and says nothing about any world, so it may be the program's.
    static std::size_t NextNumber();
    template <class T> static inline const std::size_t slotNumber = NextNumber();

    template <class T> T& Make(std::size_t number) {
        if (number >= byNumber.size())
            byNumber.resize(number + 1, nullptr);
        auto holder = std::make_unique<Holder<T>>();
        T& value = holder->value;
        made.push_back(std::move(holder));
        byNumber[number] = &value;
        return value;
    }

    std::vector<void*> byNumber;             // the slot of each type number, null until made
    std::vector<std::unique_ptr<Slot>> made; // in the order of making
};
