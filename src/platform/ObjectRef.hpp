#pragma once
#include <cstdint>
#include <cstring>

namespace reef {

class SceneObject;

/// A handle to a scene object that can say the object is gone; safe to keep across frames.
class ObjectRef {
public:
    ObjectRef() = default;
    /// A handle to `object` (none for nullptr).
    ObjectRef(const SceneObject* object);

    /// The object, or nullptr when it was destroyed or never set.
    SceneObject* get() const {
        if (slot == 0)
            return nullptr;
        const Slot& s = table.slots[slot];
        return s.gen == gen ? s.object : nullptr;
    }
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        // As one word: a copy compares each plain reference of its template with what its plan expects.
        // (memcpy, as the web build's libc++ has no std::bit_cast; each is one load.)
        std::uint64_t x, y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x == y;
    }

    /// A handle to the live object in `slot` (its SceneObject::slotIndex()).
    static ObjectRef to(std::uint32_t slot) {
        ObjectRef r;
        r.slot = slot;
        r.gen = table.slots[slot].gen;
        return r;
    }

    /// Gives a live object a slot; called by SceneObject's constructor.
    static std::uint32_t acquireSlot(SceneObject* object) {
        if (const std::uint32_t index = table.lastFree) {
            Slot& s = table.slots[index];
            table.lastFree = s.nextFree;
            // The next slot taken is the one freed before this one: fetching it now takes its load off the
            // path of the next copy that needs one (a board's slots leave the nearest caches as it is made).
            __builtin_prefetch(&table.slots[s.nextFree], 1);
            s.object = object;
            return index;
        }
        return appendSlot(object);
    }
    /// Frees a slot so that every handle to it reads as gone; called by SceneObject's destructor.
    static void releaseSlot(std::uint32_t slot);

private:
    struct Slot {
        SceneObject* object = nullptr;
        std::uint32_t gen = 1;
        std::uint32_t nextFree = 0; ///< While free: the slot freed before it (0: none).
    };
    // One table for every engine, set up before any other static (it needs no constructor) and never torn
    // down, so that objects made or freed by other statics still find it; reading a handle is two loads.
    // Slot 0 is the empty handle. Freed slots are reused last freed first.
    struct SlotTable {
        Slot* slots;
        std::uint32_t size;
        std::uint32_t capacity;
        std::uint32_t lastFree;
    };
    static SlotTable table;
    /// A new slot at the end of the table (none was free).
    static std::uint32_t appendSlot(SceneObject* object);
    static void grow();

    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
};

inline constinit ObjectRef::SlotTable ObjectRef::table{};

} // namespace reef
