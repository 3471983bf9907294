// An object's list of components: it keeps their order through growth out of its inside room and through
// erasing, and it frees each component once, whether added one by one or written into room made at once.
#include "platform/ComponentList.hpp"

#include "platform/Component.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace reef;

namespace {

class Tally : public Reflected<Tally> {
public:
    static constexpr std::string_view typeName = "Tally";
    explicit Tally(int id) : id(id) {}
    ~Tally() override { ++ended; }
    int id;
    static inline int ended = 0;
};

std::vector<int> ids(const ComponentList& list) {
    std::vector<int> out;
    for (const auto& c : list)
        out.push_back(static_cast<const Tally&>(*c).id);
    return out;
}

} // namespace

TEST(ComponentListTest, KeepsOrderThroughGrowthAndErasingAndFreesEachComponentOnce) {
    Tally::ended = 0;
    {
        ComponentList list;
        // Past the room inside, then past the first room it grew to.
        for (int i = 0; i < 7; ++i)
            list.push_back(std::make_unique<Tally>(i));
        EXPECT_EQ(ids(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        auto next = list.erase(list.begin() + 1);
        EXPECT_EQ(static_cast<Tally&>(**next).id, 2);
        const auto afterLast = list.erase(list.end() - 1);
        EXPECT_EQ(afterLast, list.end());
        // An entry moved out before it is erased is not freed by the list.
        std::unique_ptr<Component> kept = std::move(list[0]);
        list.erase(list.begin());
        EXPECT_EQ(ids(list), (std::vector<int>{2, 3, 4, 5}));
        EXPECT_EQ(Tally::ended, 2);
        kept.reset();
        EXPECT_EQ(Tally::ended, 3);
    }
    EXPECT_EQ(Tally::ended, 7);
}

TEST(ComponentListTest, EntriesWrittenIntoRoomMadeAtOnceAreKeptAndFreed) {
    struct Case {
        const char* name;
        int before; ///< Added one by one first.
        int reserved;
        int extended;
    };
    const Case cases[] = {
        {"inside an empty list", 0, 0, ComponentList::inside},
        {"after one added, inside", 1, 0, ComponentList::inside - 1},
        {"in reserved room", 1, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tally::ended = 0;
        {
            ComponentList list;
            std::vector<int> want;
            for (int i = 0; i < c.before; ++i) {
                list.push_back(std::make_unique<Tally>(i));
                want.push_back(i);
            }
            list.reserve(static_cast<std::size_t>(c.reserved));
            auto* at = list.end();
            list.extendUnset(static_cast<std::uint32_t>(c.extended));
            for (int i = 0; i < c.extended; ++i) {
                ComponentList::set(*at++, new Tally(100 + i));
                want.push_back(100 + i);
            }
            EXPECT_EQ(at, list.end());
            EXPECT_EQ(ids(list), want);
            // Still a list that grows as any other.
            list.push_back(std::make_unique<Tally>(200));
            want.push_back(200);
            EXPECT_EQ(ids(list), want);
        }
        EXPECT_EQ(Tally::ended, c.before + c.extended + 1);
    }
}
