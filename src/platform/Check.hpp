#pragma once
#include "platform/Log.hpp"

#include <string_view>

namespace reef::detail {
/// Reports a broken programmer's promise on standard error and stops the program (debug builds).
[[noreturn]] void checkFailed(std::string_view condition, std::string_view message, const char* file,
                              int line);
} // namespace reef::detail

/// A programmer error: a null or a call at the wrong moment that would otherwise be undefined. Debug
/// builds stop with `message`; release builds log `message` as one line and return from the caller (with
/// the value given after the message, for a function that returns one).
#ifdef NDEBUG
#define REEF_CHECK(cond, message, ...)                                                                       \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ::reef::Log::write(message);                                                                     \
            return __VA_ARGS__;                                                                              \
        }                                                                                                    \
    } while (false)
#else
#define REEF_CHECK(cond, message, ...)                                                                       \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::reef::detail::checkFailed(#cond, message, __FILE__, __LINE__);                                 \
    } while (false)
#endif
