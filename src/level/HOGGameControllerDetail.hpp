#pragma once
#include "platform/Button.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"

#include <cstddef>
#include <string>
#include <vector>

// Small helpers shared by the level controller's source files.
namespace reef::controller {

/// The entry at `index`; table rows and list entries may be missing in damaged scene data, and a missing one
/// reads as its default.
template <class T> T entry(const std::vector<T>& list, long long index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : T{};
}

/// The object's component of type T, or nullptr when the object or the component is missing.
template <class T> T* componentOf(const ObjectRef& ref) {
    return ref ? ref->get<T>() : nullptr;
}

/// Sets the object's UI text, if it has one.
inline void setText(const ObjectRef& ref, const std::string& text) {
    if (auto* t = componentOf<Text>(ref))
        t->text = text;
}

/// Switches the object's button, if it has one.
inline void setInteractable(const ObjectRef& ref, bool on) {
    if (auto* b = componentOf<Button>(ref))
        b->interactable = on;
}

} // namespace reef::controller
