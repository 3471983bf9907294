/*
 * Reads a date by walking the pattern and the text side by side, fields digit by digit and other
 * characters by exact match, then checks the ranges at the end; dates are written in one fixed
 * layout.
 */
#include "platform/DateTime.hpp"

#include <cstdio>

namespace reef {

namespace {
bool leap(int y) {
    // By this rule 2024 and 2000 are leap years and 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}
} // namespace

std::optional<DateTime> DateTime::parseExact(std::string_view text, std::string_view pattern) {
    DateTime d;
    std::size_t t = 0;
    std::size_t p = 0;
    while (p < pattern.size()) {
        struct Field {
            std::string_view token;
            int* target;
        };
        const Field fields[] = {{"yyyy", &d.year}, {"dd", &d.day},    {"MM", &d.month},
                                {"HH", &d.hour},   {"mm", &d.minute}, {"ss", &d.second}};
        const Field* match = nullptr;
        for (const auto& f : fields)
            if (pattern.substr(p, f.token.size()) == f.token) {
                match = &f;
                break;
            }
        if (match) {
            int value = 0;
            // Takes exactly as many digits as the token has letters: for dd, "07" gives 0 * 10 + 7
            // = 7, while "7." fails at the dot.
            for (std::size_t i = 0; i < match->token.size(); ++i, ++t) {
                if (t >= text.size() || text[t] < '0' || text[t] > '9')
                    return std::nullopt;
                value = value * 10 + (text[t] - '0');
            }
            *match->target = value;
            p += match->token.size();
        } else {
            if (t >= text.size() || text[t] != pattern[p])
                return std::nullopt;
            ++t;
            ++p;
        }
    }
    if (t != text.size())
        return std::nullopt;
    // The day's limit needs the month and year, which may come later in the pattern. The month is
    // tested before daysIn() uses it as a table index. Fields the pattern lacks keep their
    // defaults.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

std::string DateTime::toDisplayString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
    return buf;
}

} // namespace reef
