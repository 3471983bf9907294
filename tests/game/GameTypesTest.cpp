/*
 * Changes the class-wide fields of the registered game types and checks that a reset undoes it.
 * For each type that reflects such fields, one reflector copies them to JSON, a second alters them
 * in place, and a further copy after the reset must equal the first. The fields are shared by the
 * whole program, so the registry is reset before the first copy.
 */
#include "game/GameTypes.hpp"
#include "platform/FieldJson.hpp"
#include "platform/TypeRegistry.hpp"

#include <gtest/gtest.h>

#include <variant>

using namespace reef;

namespace {

nlohmann::json staticsOf(const TypeInfo& t) {
    struct Reader : Reflector {
        nlohmann::json values = nlohmann::json::object();
        void field(std::string_view name, FieldPtr ptr) override {
            values[std::string(name)] = fieldToJson(ptr);
        }
    } reader;
    t.reflectStatics(reader);
    return reader.values;
}

// Moves every number, switch, text and list away from where it stands.
struct Scrambler : Reflector {
    void field(std::string_view, FieldPtr ptr) override {
        std::visit(
            [](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Adding and flipping guarantee a change whatever the start value was. Field kinds
                // without a branch here are left as they are.
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>)
                    *p += 7;
                else if constexpr (std::is_same_v<T, bool>)
                    *p = !*p;
                else if constexpr (std::is_same_v<T, std::string>)
                    *p += "!";
                else if constexpr (std::is_same_v<T, std::vector<int>>)
                    p->push_back(9);
            },
            ptr);
    }
};

} // namespace

TEST(GameTypes, AResetBringsBackEveryClassWideFieldOfEveryTypeAsItStartedWhateverChanged) {
    TypeRegistry registry;
    registerGameTypes(registry);
    registry.resetStatics();
    for (const TypeInfo* t : registry.all()) {
        // Types without class-wide fields have no function to call, and `staticsOf` relies on this
        // check.
        if (!t->reflectStatics)
            continue;
        SCOPED_TRACE(std::string(t->name));
        const nlohmann::json initial = staticsOf(*t);
        Scrambler scramble;
        t->reflectStatics(scramble);
        registry.resetStatics();
        EXPECT_EQ(staticsOf(*t), initial);
    }
}
