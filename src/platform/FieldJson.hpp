#pragma once
#include "platform/Reflector.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>

namespace reef {

class Engine;

/// A field value that does not fit its field; the message says what was expected and what came.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// How references in field values are looked up.
struct RefLookup {
    /// Resolves {"ref": path}; may store the target for later (the loader resolves after the whole tree).
    std::function<void(ObjectRef& target, const std::string& path)> object;
    /// Finds a template, clip, sprite or sound by name (nullptr when unknown).
    std::function<const SceneObject*(const std::string&)> templ;
    const Assets* assets = nullptr;
};

/// Writes a JSON value into a field; throws FieldError when it has the wrong kind or names nothing.
void fieldFromJson(FieldPtr field, const nlohmann::json& value, const RefLookup& refs);
/// The field's value as JSON: numbers, strings, booleans, arrays; references as unique paths or null.
nlohmann::json fieldToJson(FieldPtr field);
/// A message argument from JSON (integers stay ints; {"ref": path} goes through `refs`).
MessageArg argFromJson(const nlohmann::json& value, const RefLookup& refs);
/// A message argument as JSON.
nlohmann::json argToJson(const MessageArg& arg);
/// A short preview of a JSON value for an error line (its start, and the size of an array or object);
/// never the whole value.
std::string jsonPreview(const nlohmann::json& value);
/// Levels of arrays and objects in `value` (a scalar has 0); counting stops past `limit`.
std::size_t jsonDepth(const nlohmann::json& value, std::size_t limit);
/// Deepest nesting of arrays and objects a scene file or a driver command may hold.
inline constexpr std::size_t maxJsonDepth = 100;
/// Joins a field's path and an error about it: "levels" and "[2].time: expected a number" give
/// "levels[2].time: expected a number"; a plain message gets ": " in between.
std::string joinFieldPath(const std::string& where, const std::string& error);

} // namespace reef
