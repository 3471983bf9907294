/*
 * Keeps the engine's ordered list of event systems, whose front entry is the current one: enabling
 * appends, disabling removes, and setCurrent() moves its argument to the front.
 */
#include "platform/EventSystem.hpp"

#include "platform/Engine.hpp"

#include <algorithm>

namespace reef {

void EventSystem::onEnable() {
    auto& list = engine().eventSystems();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void EventSystem::onDisable() {
    auto& list = engine().eventSystems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

EventSystem* EventSystem::current(Engine& engine) {
    auto& list = engine.eventSystems();
    return list.empty() ? nullptr : list.front();
}

void EventSystem::setCurrent(Engine& engine, EventSystem* system) {
    auto& list = engine.eventSystems();
    if (!system)
        return;
    // Removed before it is inserted, so a listed system does not appear twice.
    list.erase(std::remove(list.begin(), list.end(), system), list.end());
    list.insert(list.begin(), system);
}

} // namespace reef
