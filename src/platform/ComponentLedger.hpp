#pragma once
#include <cstdint>
#include <vector>

namespace reef {

/// What only a few components need: their slots in the fixed-step and drag lists and the tally of their
/// routines and delayed calls. Kept apart, with only an entry's number in the component, so that every
/// component stays small: a frame's walk of a board's behaviours then reads fewer lines of memory.
/// One table for every engine, as the engine is single-threaded; an entry lives as long as its component.
class ComponentLedger {
public:
    struct Entry {
        std::int32_t fixedIndex = -1;
        std::int32_t dragIndex = -1;
        std::uint32_t routineCount = 0;
        /// Its delayed calls not yet cancelled or run; the scheduler looks for them only from the first one's
        /// id, so that a board of copies with a call each is cancelled or destroyed without a walk per copy.
        std::uint32_t invokeCount = 0;
        /// The latest routine started, so that ending a lone one needs no walk.
        std::uint64_t lastRoutineId = 0;
        std::uint64_t firstInvokeId = 0; ///< No id of its pending delayed calls is lower.
        std::uint32_t nextFree = 0;      ///< The next free entry, while this one is free.
    };

    /// The entry numbered `index`; for 0 (no entry) one that holds the defaults.
    static const Entry& read(std::uint32_t index) { return index ? (*table.entries)[index] : defaults; }
    /// The entry numbered `index`, made first (and `index` set) when it is 0.
    static Entry& write(std::uint32_t& index) {
        if (index == 0)
            index = acquire();
        return (*table.entries)[index];
    }
    /// Frees entry `index` (nothing for 0).
    static void release(std::uint32_t index);
    /// Entries in use, for tests.
    static std::size_t inUse();

private:
    // Never torn down, so that components freed by other statics still find it. Entry 0 is never used.
    struct Table {
        std::vector<Entry>* entries = nullptr;
        std::uint32_t lastFree = 0;
        std::size_t used = 0;
    };
    static Table table;
    static const Entry defaults;
    static std::uint32_t acquire();
};

inline constinit ComponentLedger::Table ComponentLedger::table{};
inline constexpr ComponentLedger::Entry ComponentLedger::defaults{};

} // namespace reef
