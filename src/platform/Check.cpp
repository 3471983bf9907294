/*
 * Joins place, message and condition into one line on standard error, then aborts.
 */
#include "platform/Check.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace reef::detail {

void checkFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    const std::string text = std::string(file) + ":" + std::to_string(line) + ": " + std::string(message) +
                             " (" + std::string(condition) + ")\n";
    std::fputs(text.c_str(), stderr);
    // abort() runs no destructors or exit handlers.
    std::abort();
}

} // namespace reef::detail
