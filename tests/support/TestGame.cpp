/*
 * Holds two fixtures: a bare engine fed with scenes written in the test, and a whole game booted
 * from a data folder. Both empty the log first, so that a test sees only its own lines, and both
 * report a failed set-up or a missing object by throwing.
 */
#include "support/TestGame.hpp"

#include "game/GameTypes.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace reef::test {

TestWorld::TestWorld() {
    registerGameTypes(registry);
    registry.resetStatics();
    Log::take();
    eng = std::make_unique<Engine>();
    eng->setPrefs(&prefs);
    eng->setHost(&host);
    sceneLoader = std::make_unique<SceneLoader>(*eng, registry);
    // Runs at each load and builds fresh objects from the stored JSON, so a scene can be loaded
    // again in its original state.
    eng->sceneSource = [this](const SceneEntry& e) {
        LoadedScene s;
        s.roots = sceneLoader->buildObjects(sceneData.at(e.name), "test:" + e.name);
        return s;
    };
}

TestWorld::~TestWorld() {
    // The engine goes before the reset, so whatever its objects still change in statics while
    // being destroyed is wiped as well.
    eng.reset();
    registry.resetStatics();
}

void TestWorld::addScene(const std::string& name, const nlohmann::json& objects, int buildIndex) {
    sceneData[name] = objects;
    eng->registerScene({name, buildIndex, "test:" + name});
}

void TestWorld::loadScene(const std::string& name, const nlohmann::json& objects, int buildIndex) {
    addScene(name, objects, buildIndex);
    // The last log line goes into the error as the likely reason, or "?" when nothing was logged.
    if (!eng->loadSceneNow(name))
        throw std::runtime_error("test scene did not load: " +
                                 (Log::lines().empty() ? std::string("?") : Log::lines().back()));
}

void TestWorld::addTemplate(const nlohmann::json& object) {
    auto roots = sceneLoader->buildObjects(nlohmann::json::array({object}), "test:template");
    eng->addTemplate(std::move(roots.front()));
}

void TestWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        eng->step(dt);
}

SceneObject& TestWorld::at(const std::string& path) {
    SceneObject* o = eng->findByPath(path);
    if (!o)
        throw std::runtime_error("no object at " + path);
    return *o;
}

BootedGame::BootedGame(const std::string& dataDir, std::uint32_t seed, NativeHost* host) {
    Log::take();
    BootOptions options;
    options.seed = seed;
    options.dataDir = dataDir;
    std::string error;
    // Without a host from the caller, the fixture's own recording host is used.
    if (!game.boot(options, &prefs, host ? host : &recordingHost, nullptr, error))
        throw std::runtime_error("boot failed: " + error);
}

void BootedGame::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        game.engine().step(dt);
}

SceneObject& BootedGame::at(const std::string& path) {
    SceneObject* o = engine().findByPath(path);
    if (!o)
        throw std::runtime_error("no object at " + path);
    return *o;
}

} // namespace reef::test
