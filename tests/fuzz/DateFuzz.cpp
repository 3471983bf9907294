// The exact date parser: any text against the server's pattern, and any pattern (first line) against any
// text (the rest). A parsed date always holds fields in range and can be written for the player.
#include "platform/DateTime.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void check(const std::optional<reef::DateTime>& d) {
    if (!d)
        return;
    if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > 31 || d->hour < 0 || d->hour > 23 ||
        d->minute < 0 || d->minute > 59 || d->second < 0 || d->second > 59)
        std::abort();
    if (d->toDisplayString().empty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    check(reef::DateTime::parseExact(input, "dd.MM.yyyy HH:mm:ss"));
    auto newline = input.find('\n');
    if (newline != std::string_view::npos)
        check(reef::DateTime::parseExact(input.substr(newline + 1), input.substr(0, newline)));
    return 0;
}
