#include "platform/ObjectRef.hpp"

#include "platform/SceneObject.hpp"

#include <cstdlib>
#include <new>

namespace reef {

void ObjectRef::grow() {
    const std::uint32_t capacity = table.capacity ? table.capacity * 2 : 1024;
    // Slots hold plain values, so moving them is a copy of their bytes.
    void* moved = std::realloc(static_cast<void*>(table.slots), capacity * sizeof(Slot));
    if (!moved)
        throw std::bad_alloc();
    table.slots = static_cast<Slot*>(moved);
    table.capacity = capacity;
    // The first growth fills slot 0, which means no handle, so the first object gets slot 1.
    if (table.size == 0)
        table.slots[table.size++] = Slot{};
}

ObjectRef::ObjectRef(const SceneObject* object) {
    if (!object)
        return;
    // A destroyed object has no slot: the handle is empty.
    slot = object->slotIndex();
    if (slot)
        gen = table.slots[slot].gen;
}

std::uint32_t ObjectRef::appendSlot(SceneObject* object) {
    if (table.size == table.capacity)
        grow();
    table.slots[table.size] = Slot{object, 1, 0};
    return table.size++;
}

void ObjectRef::releaseSlot(std::uint32_t slot) {
    Slot& s = table.slots[slot];
    s.object = nullptr;
    // Handles holding generation 1 stop matching at 2, even after reuse.
    ++s.gen;
    s.nextFree = table.lastFree;
    table.lastFree = slot;
}

} // namespace reef
