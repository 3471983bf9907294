#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace reef {

/// A calendar date and time of day (no zone).
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    /// Parses `text` with an exact pattern of dd, MM, yyyy, HH, mm, ss and literal characters
    /// (for example "dd.MM.yyyy HH:mm:ss"); each field needs all its digits and a valid range,
    /// and nothing may follow. Empty when the text does not match.
    static std::optional<DateTime> parseExact(std::string_view text, std::string_view pattern);
    /// The date and time written for the player ("31/12/2026 23:59:59"; front ends may localise).
    std::string toDisplayString() const;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

} // namespace reef
