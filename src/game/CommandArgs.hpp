#pragma once
#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>
#include <string>

namespace reef {

/// A driver command that cannot run; its one line is the answer's error.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads a driver command's arguments; every refusal throws a CommandError with one line.
class CommandArgs {
public:
    /// Refuses the command with `why`.
    [[noreturn]] static void fail(const std::string& why);
    /// The argument `key` of command `c`; refused when it is missing.
    static const nlohmann::json& need(const nlohmann::json& c, const char* key);
    /// The text argument `key` of command `c`; refused when it is missing or not a text.
    static std::string text(const nlohmann::json& c, const char* key);
    /// `v` as an integer from `lo` to `hi`; a fraction, a text or a number past either end is refused
    /// with `key` named in the error.
    static long long integer(const nlohmann::json& v, const char* key, long long lo, long long hi);
    /// The integer argument `key` of command `c` from `lo` to `hi`, or `fallback` when it is missing.
    static long long integer(const nlohmann::json& c, const char* key, long long fallback, long long lo,
                             long long hi);

    /// The ends of an int argument.
    static constexpr long long intMin = std::numeric_limits<int>::min();
    static constexpr long long intMax = std::numeric_limits<int>::max();
};

} // namespace reef
