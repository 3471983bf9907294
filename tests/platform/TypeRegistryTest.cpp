/*
 * Checks that a type registry remembers the static state of a type when the type is added and puts
 * it back on resetStatics(). Tally offers its statics through reflectStatics(), and the test
 * changes them between the two calls.
 */
#include "platform/TypeRegistry.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <gtest/gtest.h>

using namespace reef;

namespace {

struct Level {
    int stars = 0;
    std::string name;
    void reflect(Reflector& r) {
        r("stars", stars);
        r("name", name);
    }
};

// Class-wide state listed for the driver, without a reset of its own.
class Tally : public BehaviourOf<Tally> {
public:
    static constexpr std::string_view typeName = "Tally";
    static int coins;
    static std::vector<int> stars;
    static RecordList<Level> levels;
    // What is listed here is what a reset can restore: a plain number, a list and a list of
    // records, which in turn name their fields through Level::reflect.
    static void reflectStatics(Reflector& r) {
        r("coins", coins);
        r("stars", stars);
        r("levels", levels);
    }
};
int Tally::coins = 800;
std::vector<int> Tally::stars{0, -1, -1};
RecordList<Level> Tally::levels{Level{3, "first"}};

} // namespace

TEST(TypeRegistry, ResetRestoresClassWideStateEvenWithoutAResetOfTheType) {
    TypeRegistry r;
    r.add<Tally>();
    Tally::coins = 5;
    // Four entries instead of three, so the reset has to restore the length as well as the values.
    Tally::stars = {3, 3, 3, 3};
    Tally::levels.clear();
    r.resetStatics();
    EXPECT_EQ(Tally::coins, 800);
    EXPECT_EQ(Tally::stars, (std::vector<int>{0, -1, -1}));
    ASSERT_EQ(Tally::levels.size(), 1u);
    EXPECT_EQ(Tally::levels[0].stars, 3);
    EXPECT_EQ(Tally::levels[0].name, "first");

    Tally::coins = 6;
    TypeRegistry another;
    another.add<Tally>(); // a later registry must not take the changed values for the initial ones
    another.resetStatics();
    EXPECT_EQ(Tally::coins, 800);
}
