#include "platform/ObjectRef.hpp"

#include "platform/SceneObject.hpp"

#include <vector>

namespace reef {

namespace {
struct Slot {
    SceneObject* object = nullptr;
    std::uint32_t gen = 1;
};
// Slot 0 is the empty handle.
std::vector<Slot>& slots() {
    static std::vector<Slot> table(1);
    return table;
}
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> list;
    return list;
}
} // namespace

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object) {
        slot = object->slotIndex();
        gen = slots()[slot].gen;
    }
}

SceneObject* ObjectRef::get() const {
    if (slot == 0)
        return nullptr;
    const Slot& s = slots()[slot];
    return s.gen == gen ? s.object : nullptr;
}

std::uint32_t ObjectRef::acquireSlot(SceneObject* object) {
    auto& table = slots();
    auto& free = freeSlots();
    if (!free.empty()) {
        std::uint32_t index = free.back();
        free.pop_back();
        table[index].object = object;
        return index;
    }
    table.push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(table.size() - 1);
}

void ObjectRef::releaseSlot(std::uint32_t slot) {
    auto& s = slots()[slot];
    s.object = nullptr;
    ++s.gen;
    freeSlots().push_back(slot);
}

} // namespace reef
