/*
 * Runs a table of texts through parseExact with one fixed pattern and compares whether a value
 * came back, then reads a single accepted text field by field.
 */
#include "platform/DateTime.hpp"

#include <gtest/gtest.h>

using reef::DateTime;

TEST(DateTime, TheExactPatternAcceptsOnlyWholeValidDates) {
    constexpr const char* pattern = "dd.MM.yyyy HH:mm:ss";
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"31.12.2026 23:59:59", true},
        {"29.02.2028 00:00:00", true},
        {"32.12.2026 10:00:00", false},
        {"1.1.2026 10:00:00", false},
        {"31.12.2026 23:59:59 extra", false},
        {"31.12.2026 23:59:5", false},
        {"29.02.2027 10:00:00", false},
        {"31.04.2026 10:00:00", false},
        {"10.13.2026 10:00:00", false},
        {"10.10.2026 24:00:00", false},
        {"10.10.2026 10:60:00", false},
        {"10/10/2026 10:00:00", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTime::parseExact(c.text, pattern).has_value(), c.ok);
    }
    // The table only tells accepted from refused. Minutes 59 and seconds 58 differ here, so
    // swapped fields would fail the comparison.
    auto d = DateTime::parseExact("31.12.2026 23:59:58", pattern);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (DateTime{2026, 12, 31, 23, 59, 58}));
}
