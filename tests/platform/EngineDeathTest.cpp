// Calls made at a moment the engine cannot take them: debug builds stop with the message, release builds
// log it and leave the world as it was.
#include "platform/Behaviour.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace reef;

namespace {

// Runs one call from inside its update.
class CallsInUpdate : public BehaviourOf<CallsInUpdate> {
public:
    static constexpr std::string_view typeName = "CallsInUpdate";
    std::function<void(Engine&)> call;
    void update() override {
        if (call)
            call(engine());
    }
};

} // namespace

TEST(EngineDeathTest, AnImmediateClearOrLoadFromAnUpdateIsRefusedNamingTheDeferredForm) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> call;
        const char* line;
    };
    const Case cases[] = {
        {.name = "clear",
         .call = [](Engine& e) { e.clear(); },
         .line =
             "The engine is busy running updates, clear() failed. Use loadScene(), which takes effect at the "
             "start of the next frame."},
        {.name = "load now",
         .call = [](Engine& e) { e.loadSceneNow("Other"); },
         .line = "The engine is busy running updates, loadSceneNow() failed. Use loadScene(), which takes "
                 "effect at the start of the next frame."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        w.addScene("Other", nlohmann::json::array({{{"name", "OtherMarker"}}}), 1);
        SceneObject* holder = w.engine().createObject("Holder");
        holder->add<CallsInUpdate>().call = c.call;
#ifdef NDEBUG
        Log::take();
        w.step();
        EXPECT_TRUE(Log::contains(c.line)) << "one line says what to call instead";
        EXPECT_EQ(w.engine().find("Holder"), holder) << "the world is left as it was";
        EXPECT_EQ(w.engine().find("OtherMarker"), nullptr);
#else
        EXPECT_DEATH(w.step(), "busy running updates");
#endif
    }
}
