/*
 * Hands out entry numbers, taking the entry freed last before growing the vector; 0 means both no
 * entry and an empty free list.
 */
#include "platform/ComponentLedger.hpp"

namespace reef {

std::uint32_t ComponentLedger::acquire() {
    if (!table.entries)
        table.entries = new std::vector<Entry>(1);
    ++table.used;
    if (const std::uint32_t index = table.lastFree) {
        Entry& e = (*table.entries)[index];
        table.lastFree = e.nextFree;
        e = Entry{};
        return index;
    }
    // Growth can move every entry, so no reference from read() or write() may be held across it.
    table.entries->emplace_back();
    return static_cast<std::uint32_t>(table.entries->size() - 1);
}

void ComponentLedger::release(std::uint32_t index) {
    if (index == 0)
        return;
    --table.used;
    (*table.entries)[index].nextFree = table.lastFree;
    table.lastFree = index;
}

std::size_t ComponentLedger::inUse() {
    return table.used;
}

} // namespace reef
