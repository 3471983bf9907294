#pragma once
#include "platform/Binding.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace reef {

/// A UI button: click bindings from scene data and listeners added by code.
class Button final : public Reflected<Button> {
public:
    static constexpr std::string_view typeName = "Button";
    bool interactable = true;
    std::vector<Binding> onClick; ///< Scene-data bindings, run first, in order.
    bool pressed = false;         ///< True while a press on it is held (front ends draw it).

    Button() = default;
    // Listeners added by code belong to the original, not to copies.
    Button(const Button& o) : Reflected<Button>(o), interactable(o.interactable), onClick(o.onClick) {}

    void reflect(Reflector& r) override {
        r("interactable", interactable);
        r("onClick", onClick);
    }
    /// Adds a listener called after the bindings on each click.
    void addListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    /// Removes every listener added by code.
    void removeAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }
    /// Runs the bindings, then the listeners (what a delivered click does).
    void click();

private:
    std::vector<std::function<void()>> listeners;
};

} // namespace reef
