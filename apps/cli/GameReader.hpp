#pragma once
// Reads a running game's state by reflected names through the same field access as the automation driver's
// get, for the tools that play the game from outside (the autoplay bot, the balance report): they decide
// from what a script could see.
#include "game/Game.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace reef {

/// Field reads by name.
class GameReader {
public:
    /// The field `name` of component `c` as the driver's get answers it (null when `c` is null or has no
    /// such field).
    static nlohmann::json field(Component* c, std::string_view name);
    /// The class-wide field `name` of type `cls` (null when there is none).
    static nlohmann::json statics(const Game& game, std::string_view cls, std::string_view name);
    /// A number or a boolean as an int; `fallback` for anything else.
    static int asInt(const nlohmann::json& v, int fallback = 0);
    /// A number as a float; 0 for anything else.
    static float asFloat(const nlohmann::json& v);
    /// A boolean, or a number other than 0.
    static bool asBool(const nlohmann::json& v);
};

} // namespace reef
