/*
 * A text box's state as two plain members, a string and an interactable flag that starts true,
 * which reflect hands to a Reflector under fixed names.
 */
#pragma once
#include "platform/Binding.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace reef {

/// A UI text-entry field.
class InputField final : public Reflected<InputField> {
public:
    static constexpr std::string_view typeName = "InputField";
    std::string text;
    bool interactable = true;
    void reflect(Reflector& r) override {
        r("text", text);
        r("interactable", interactable);
    }
};

} // namespace reef
