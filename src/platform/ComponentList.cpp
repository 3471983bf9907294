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
        ObjectPool::release(first, room * sizeof(value_type));
}

void ComponentList::reserve(std::size_t n) {
    if (n <= room)
        return;
    auto* moved = static_cast<value_type*>(ObjectPool::allocate(n * sizeof(value_type)));
    for (std::uint32_t i = 0; i < count; ++i) {
        ::new (static_cast<void*>(moved + i)) value_type(std::move(first[i]));
        first[i].~value_type();
    }
    if (outside())
        ObjectPool::release(first, room * sizeof(value_type));
    first = moved;
    room = static_cast<std::uint32_t>(n);
}

ComponentList::iterator ComponentList::erase(iterator at) {
    std::move(at + 1, end(), at);
    --count;
    first[count].~value_type();
    return at;
}

} // namespace reef
