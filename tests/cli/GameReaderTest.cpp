// The tools that play from outside read a field as the driver's get answers it, on the small game in
// tests/data/driver.
#include "GameReader.hpp"

#include "support/Probe.hpp"

#include "game/Driver.hpp"

#include <gtest/gtest.h>

using namespace reef;
using nlohmann::json;

// Takes the driver's answer as the reference instead of fixed values: for each field the reader,
// which goes to the component directly, must return the same JSON.
TEST(GameReader, ReadsEveryFieldAsTheDriversGetAndNullWhereTheGetFails) {
    Driver driver;
    // The probe types are registered before the boot, so the game knows them when it starts.
    test::registerProbes(driver.game().types());
    ASSERT_EQ(driver.handle({{"cmd", "boot"}, {"data", std::string(REEF_TEST_DATA) + "/driver"}})["ok"],
              true);
    Engine& e = driver.game().engine();
    struct Case {
        const char* path;
        const char* component;
        const char* field;
    } cases[] = {
        {.path = "Canvas/Caption", .component = "Text", .field = "text"},
        {.path = "Shell", .component = "AudioSource", .field = "isPlaying"},
        {.path = "Shell", .component = "Animation", .field = "isPlaying"},
        {.path = "Shell", .component = "Animation", .field = "enabled"},
        {.path = "Shell", .component = "Animation", .field = "current"},
        {.path = "Shell", .component = "Animation", .field = "colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.component + "." + c.field);
        json got =
            driver.handle({{"cmd", "get"}, {"path", c.path}, {"component", c.component}, {"field", c.field}});
        // A failed get has no value to compare, so null stands in for it; the unknown field
        // "colour" is the row meant to take this way.
        const json expected = got["ok"] == true ? got["value"] : json(nullptr);
        EXPECT_EQ(GameReader::field(e.findByPath(c.path)->component(c.component), c.field), expected);
    }
    // The remaining cases have no get beside them: no component at all, a static that exists, an
    // unknown field of a known class, and an unknown class.
    EXPECT_EQ(GameReader::field(nullptr, "text"), nullptr);
    EXPECT_EQ(GameReader::statics(driver.game(), "Probe", "classCounter"), 7);
    EXPECT_EQ(GameReader::statics(driver.game(), "Probe", "colour"), nullptr);
    EXPECT_EQ(GameReader::statics(driver.game(), "Sand", "classCounter"), nullptr);
}
