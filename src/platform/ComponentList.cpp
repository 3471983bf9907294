/*
 * Keeps the entries in order in raw room, inside the object or in a pool block, so each one is
 * constructed and destroyed by hand.
 */
#include "platform/ComponentList.hpp"

#include "platform/Component.hpp"
#include "platform/ObjectPool.hpp"

#include <algorithm>
#include <utility>

namespace reef {

ComponentList::~ComponentList() {
    for (std::uint32_t i = 0; i < count; ++i)
        first[i].~value_type();
    if (outside())
        PoolAllocator<value_type>().deallocate(first, room);
}

void ComponentList::reserve(std::size_t n) {
    if (n <= room)
        return;
    value_type* moved = PoolAllocator<value_type>().allocate(n);
    for (std::uint32_t i = 0; i < count; ++i) {
        ::new (static_cast<void*>(moved + i)) value_type(std::move(first[i]));
        first[i].~value_type();
    }
    // The old block goes back with the size it was taken with, so room changes only afterwards.
    if (outside())
        PoolAllocator<value_type>().deallocate(first, room);
    first = moved;
    room = static_cast<std::uint32_t>(n);
}

ComponentList::iterator ComponentList::erase(iterator at) {
    std::move(at + 1, end(), at);
    --count;
    // Empty after a shift; when the last entry is erased nothing shifts, and this destroys its
    // component.
    first[count].~value_type();
    return at;
}

} // namespace reef
