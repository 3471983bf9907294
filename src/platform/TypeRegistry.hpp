#pragma once
#include "platform/Component.hpp"
#include "platform/TypeInfo.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// Component types by name: what scene data may name, and the class-wide state the driver may reach.
class TypeRegistry {
public:
    /// Adds a type (again is fine). A type with class-wide state but no resetStatics has its state
    /// remembered the first time it is added, so that resetStatics can restore it.
    void add(const TypeInfo& info);
    template <class T> void add() { add(TypeInfo::of<T>()); }
    /// The type called `name`, or nullptr.
    const TypeInfo* find(std::string_view name) const {
        auto it = types.find(name);
        return it == types.end() ? nullptr : it->second;
    }
    /// Every registered type, by name.
    std::vector<const TypeInfo*> all() const {
        std::vector<const TypeInfo*> out;
        for (const auto& [n, t] : types)
            out.push_back(t);
        return out;
    }
    /// Restores every type's class-wide state to its initial values (through the type's resetStatics,
    /// or to what was remembered when it was first added).
    void resetStatics() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types;
};

/// Registers the engine's own components (Text, Image, Button, Animation, ...).
void registerPlatformTypes(TypeRegistry& registry);

} // namespace reef
