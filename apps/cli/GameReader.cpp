/*
 * Turns reads by field name into plain values: a missing component or a failed read becomes null,
 * and the conversions turn null into a default instead of throwing.
 */
#include "GameReader.hpp"

#include "platform/FieldAccess.hpp"

namespace reef {

using nlohmann::json;

json GameReader::field(Component* c, std::string_view name) {
    if (!c)
        return nullptr;
    try {
        return FieldAccess::read(*c, name);
    } catch (const FieldError&) {
        return nullptr;
    }
}

json GameReader::statics(const Game& game, std::string_view cls, std::string_view name) {
    try {
        return FieldAccess::readClass(game.types(), cls, name);
    } catch (const FieldError&) {
        return nullptr;
    }
}

int GameReader::asInt(const json& v, int fallback) {
    // Fractions are cut toward zero, so 2.9 gives 2.
    if (v.is_number())
        return static_cast<int>(v.get<double>());
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    return fallback;
}

float GameReader::asFloat(const json& v) {
    return v.is_number() ? v.get<float>() : 0.0f;
}

// Numbers pass through the integer conversion, so 0.5 reads as false, as do null and strings.
bool GameReader::asBool(const json& v) {
    return v.is_boolean() ? v.get<bool>() : asInt(v) != 0;
}

} // namespace reef
