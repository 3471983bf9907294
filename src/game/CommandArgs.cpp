/*
 * Checks and converts the JSON arguments of a driver command. The readers go through need or
 * contains before touching a key, and each refusal ends in fail, whose CommandError leaves the
 * command before a bad value is used.
 */
#include "game/CommandArgs.hpp"

#include <cmath>

namespace reef {

using nlohmann::json;

void CommandArgs::fail(const std::string& why) {
    throw CommandError(why);
}

const json& CommandArgs::need(const json& c, const char* key) {
    if (!c.contains(key))
        fail(std::string("missing \"") + key + "\"");
    return c[key];
}

std::string CommandArgs::text(const json& c, const char* key) {
    const json& v = need(c, key);
    if (!v.is_string())
        fail(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

long long CommandArgs::integer(const json& v, const char* key, long long lo, long long hi) {
    // A value that silently wraps or is cut would run a different command from the one written.
    auto refuse = [&]() -> long long {
        fail(std::string("\"") + key + "\" is an integer from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    };
    // Tested first because is_number_integer is true for unsigned values too. Comparing before
    // converting keeps a number above the long long range from turning negative.
    if (v.is_number_unsigned())
        return v.get<unsigned long long>() <= static_cast<unsigned long long>(hi) ? v.get<long long>()
                                                                                  : refuse();
    if (v.is_number_integer()) {
        long long i = v.get<long long>();
        return i >= lo && i <= hi ? i : refuse();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A float passes only when whole: 3.0 becomes 3, while 2.5 differs from its floor and is
        // refused.
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(lo) &&
            d <= static_cast<double>(hi))
            return static_cast<long long>(d);
    }
    return refuse();
}

long long CommandArgs::integer(const json& c, const char* key, long long fallback, long long lo,
                               long long hi) {
    // The fallback covers a missing key only and is not range-checked.
    return c.contains(key) ? integer(c[key], key, lo, hi) : fallback;
}

} // namespace reef
