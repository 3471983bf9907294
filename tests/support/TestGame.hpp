#pragma once
// A small fixture kit: a game booted on a data folder (the shipped one or a test's own), or a bare engine
// with the scene loader, for tests that build their objects from JSON text.
#include "game/Game.hpp"
#include "platform/Engine.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/SceneLoader.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace reef::test {

/// A bare engine with every type registered and a loader, for scenes written inside the test.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    Engine& engine() { return *eng; }
    TypeRegistry& types() { return registry; }
    SceneLoader& loader() { return *sceneLoader; }
    /// Registers a scene made of `objects` (the JSON array of a scene file) and loads it at once.
    void loadScene(const std::string& name, const nlohmann::json& objects, int buildIndex = 0);
    /// Registers a scene without loading it.
    void addScene(const std::string& name, const nlohmann::json& objects, int buildIndex);
    /// Adds a template from its JSON object.
    void addTemplate(const nlohmann::json& object);
    /// Steps `frames` frames of `dt` seconds.
    void step(int frames = 1, float dt = 0.02f);
    /// The object at `path` (active or not); fails the test when missing.
    SceneObject& at(const std::string& path);

    MemoryPrefsStore prefs;
    RecordingHost host;

private:
    TypeRegistry registry;
    std::unique_ptr<Engine> eng;
    std::unique_ptr<SceneLoader> sceneLoader;
    std::map<std::string, nlohmann::json> sceneData;
};

/// A game booted on a data folder with an in-memory store and a recording host.
class BootedGame {
public:
    explicit BootedGame(const std::string& dataDir = {}, std::uint32_t seed = 1, NativeHost* host = nullptr);
    Engine& engine() { return game.engine(); }
    void step(int frames = 1, float dt = 0.02f);
    SceneObject& at(const std::string& path);

    MemoryPrefsStore prefs;
    RecordingHost recordingHost;
    Game game;
};

} // namespace reef::test
