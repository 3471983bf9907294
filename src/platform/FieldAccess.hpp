#pragma once
#include "platform/FieldJson.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace reef {

class Component;
class SceneObject;
class TypeRegistry;

/// Reads and writes reflected fields by name for whatever looks into the game from outside (the driver's
/// get and set, the bot, the balance report). Every failure throws FieldError with one line that names the
/// unknown class, object, component or field, or says what value the field takes.
class FieldAccess {
public:
    /// How field values and message arguments find the objects, templates and assets of `engine` by name;
    /// a reference to no object is refused.
    static RefLookup references(Engine& engine);
    /// The object at `path` in the loaded scenes.
    static SceneObject& object(const Engine& engine, std::string_view path);
    /// The `index`th component (from 0) of type `type` on `o`.
    static Component& component(const SceneObject& o, std::string_view type, long long index = 0);

    /// The field `name` of `c`; besides its reflected fields a component has "enabled" and, for clips,
    /// sounds and effects, the read-only "isPlaying".
    static nlohmann::json read(Component& c, std::string_view name);
    /// Every field of `c` by name, "enabled" and "isPlaying" included.
    static nlohmann::json readAll(Component& c);
    /// Writes `value` into the field `name` of `c`, references looked up in `engine`; returns the field as
    /// it is after the write.
    static nlohmann::json write(Engine& engine, Component& c, std::string_view name,
                                const nlohmann::json& value);

    /// The class-wide field `name` of the type called `cls`.
    static nlohmann::json readClass(const TypeRegistry& types, std::string_view cls, std::string_view name);
    /// Every class-wide field of the type called `cls` by name.
    static nlohmann::json readAllClass(const TypeRegistry& types, std::string_view cls);
    /// Writes `value` into the class-wide field `name` of the type called `cls`; returns the field as it is
    /// after the write.
    static nlohmann::json writeClass(Engine& engine, const TypeRegistry& types, std::string_view cls,
                                     std::string_view name, const nlohmann::json& value);
};

} // namespace reef
