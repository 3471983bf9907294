#pragma once
#include "platform/Binding.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace reef {

/// The UI event system: while it is current and enabled, presses reach screen controls.
class EventSystem final : public Reflected<EventSystem> {
public:
    static constexpr std::string_view typeName = "EventSystem";
    void onEnable() override;
    void onDisable() override;
    /// The current event system of `engine`, or nullptr.
    static EventSystem* current(Engine& engine);
    /// Makes `system` the current one.
    static void setCurrent(Engine& engine, EventSystem* system);
};

} // namespace reef
