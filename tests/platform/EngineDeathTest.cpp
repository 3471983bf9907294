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

// Runs one call from inside its onDestroy, while the engine empties its destroy queue.
class CallsInDestroy : public BehaviourOf<CallsInDestroy> {
public:
    static constexpr std::string_view typeName = "CallsInDestroy";
    std::function<void(Engine&)> call;
    void onDestroy() override {
        if (call)
            call(engine());
    }
};

} // namespace

// Tearing the world down from inside an update or an onDestroy would leave the walk that called it reading
// freed objects.
TEST(EngineDeathTest, AnImmediateClearOrLoadFromAnUpdateOrAnOnDestroyIsRefusedNamingTheDeferredForm) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> call;
        bool fromDestroy;
        const char* line;
    };
    const char* clearLine = "The engine is busy running updates or destroying objects, clear() failed. Use "
                            "loadScene(), which takes effect at the start of the next frame.";
    const char* loadLine = "The engine is busy running updates or destroying objects, loadSceneNow() failed. "
                           "Use loadScene(), which takes effect at the start of the next frame.";
    const Case cases[] = {
        {"clear in an update", [](Engine& e) { e.clear(); }, false, clearLine},
        {"load now in an update", [](Engine& e) { e.loadSceneNow("Other"); }, false, loadLine},
        {"clear in an onDestroy", [](Engine& e) { e.clear(); }, true, clearLine},
        {"load now in an onDestroy", [](Engine& e) { e.loadSceneNow("Other"); }, true, loadLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        w.addScene("Other", nlohmann::json::array({{{"name", "OtherMarker"}}}), 1);
        SceneObject* holder = w.engine().createObject("Holder");
        SceneObject* doomed = nullptr;
        if (c.fromDestroy) {
            // Destroyed with a sibling in the same pass: the sibling's turn comes after the call.
            doomed = w.engine().createObject("Doomed");
            doomed->add<CallsInDestroy>().call = c.call;
            w.engine().destroy(doomed);
            w.engine().destroy(w.engine().createObject("AlsoDoomed"));
        } else {
            holder->add<CallsInUpdate>().call = c.call;
        }
#ifdef NDEBUG
        Log::take();
        w.step();
        EXPECT_TRUE(Log::contains(c.line)) << "one line says what to call instead";
        EXPECT_EQ(w.engine().find("Holder"), holder) << "the world is left as it was";
        EXPECT_EQ(w.engine().find("OtherMarker"), nullptr);
        if (doomed) {
            EXPECT_EQ(w.engine().find("AlsoDoomed"), nullptr) << "the pass destroyed what it was given";
        }
#else
        EXPECT_DEATH(w.step(), "busy running updates or destroying objects");
        // The world still holds the doomed object here (the step died in a child process): it goes quietly.
        if (doomed)
            doomed->get<CallsInDestroy>()->call = nullptr;
#endif
    }
}
