#include "platform/ObjectRef.hpp"

#include "platform/SceneObject.hpp"

#include <cstdlib>
#include <new>

namespace reef {

namespace {
struct Slot {
    SceneObject* object = nullptr;
    std::uint32_t gen = 1;
    std::uint32_t nextFree = 0; ///< While free: the slot freed before it (0: none).
};
// One table for every engine, set up before any other static (it needs no constructor) and never torn down,
// so that objects made or freed by other statics still find it; a handle needs no guard of a function's
// static to reach it. Slot 0 is the empty handle. Freed slots are reused last freed first.
struct SlotTable {
    Slot* slots = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t lastFree = 0;
};
constinit SlotTable table;

void grow() {
    const std::uint32_t capacity = table.capacity ? table.capacity * 2 : 1024;
    // Slots hold plain values, so moving them is a copy of their bytes.
    void* moved = std::realloc(static_cast<void*>(table.slots), capacity * sizeof(Slot));
    if (!moved)
        throw std::bad_alloc();
    table.slots = static_cast<Slot*>(moved);
    table.capacity = capacity;
    if (table.size == 0)
        table.slots[table.size++] = Slot{};
}
} // namespace

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object) {
        slot = object->slotIndex();
        gen = table.slots[slot].gen;
    }
}

SceneObject* ObjectRef::get() const {
    if (slot == 0)
        return nullptr;
    const Slot& s = table.slots[slot];
    return s.gen == gen ? s.object : nullptr;
}

std::uint32_t ObjectRef::acquireSlot(SceneObject* object) {
    if (const std::uint32_t index = table.lastFree) {
        Slot& s = table.slots[index];
        table.lastFree = s.nextFree;
        s.object = object;
        return index;
    }
    if (table.size == table.capacity)
        grow();
    table.slots[table.size] = Slot{object, 1, 0};
    return table.size++;
}

void ObjectRef::releaseSlot(std::uint32_t slot) {
    Slot& s = table.slots[slot];
    s.object = nullptr;
    ++s.gen;
    s.nextFree = table.lastFree;
    table.lastFree = slot;
}

} // namespace reef
