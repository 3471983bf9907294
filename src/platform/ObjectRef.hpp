#pragma once
#include <cstdint>

namespace reef {

class SceneObject;

/// A handle to a scene object that can say the object is gone; safe to keep across frames.
class ObjectRef {
public:
    ObjectRef() = default;
    /// A handle to `object` (none for nullptr).
    ObjectRef(const SceneObject* object);

    /// The object, or nullptr when it was destroyed or never set.
    SceneObject* get() const;
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.slot == b.slot && a.gen == b.gen;
    }

    /// Gives a live object a slot; called by SceneObject's constructor.
    static std::uint32_t acquireSlot(SceneObject* object);
    /// Frees a slot so that every handle to it reads as gone; called by SceneObject's destructor.
    static void releaseSlot(std::uint32_t slot);

private:
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
};

} // namespace reef
