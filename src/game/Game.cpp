/*
 * Starts and stops a game. A boot drops the previous engine, builds a new one, loads the data,
 * checks the scenes and then loads the one with build index 0. A failure after the engine exists
 * shuts everything down again, so booted() is true only after a complete start.
 */
#include "game/Game.hpp"

#include "game/GameTypes.hpp"
#include "platform/Log.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

namespace reef {

Game::Game() {
    registerGameTypes(registry);
}

Game::~Game() {
    shutdown();
}

void Game::shutdown() {
    // The loader was built on the engine, so it goes first.
    loader.reset();
    eng.reset();
}

bool Game::checkScenes(const std::string& dir, std::string& error) {
    // A data mistake in any scene stops the start, not the moment a player first opens that scene.
    std::vector<std::pair<std::string_view, std::string_view>> opened; // scene, by which type
    // Stack for walking each scene's objects without recursion. It holds raw pointers into the
    // scene just built, so it must be empty before that scene is destroyed at the end of the loop
    // pass.
    std::vector<const SceneObject*> todo;
    for (const auto& entry : eng->sceneList()) {
        LoadedScene built;
        try {
            built = loader->buildScene(entry);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        for (const auto& root : built.roots)
            todo.push_back(root.get());
        while (!todo.empty()) {
            const SceneObject* o = todo.back();
            todo.pop_back();
            for (const auto& c : o->components())
                for (std::string_view scene : c->type().scenesLoaded)
                    opened.emplace_back(scene, c->type().name);
            for (const SceneObject* k : o->children())
                todo.push_back(k);
        }
    }
    for (auto [scene, by] : opened) {
        bool found = false;
        for (const auto& entry : eng->sceneList())
            found = found || entry.name == scene;
        if (!found) {
            error = dir + "/scenes: no scene called \"" + std::string(scene) + "\", which " +
                    std::string(by) + " opens";
            return false;
        }
    }
    return true;
}

std::string Game::defaultDataDir() {
    // A REEF_DATA that is set but empty counts as unset.
    if (const char* d = std::getenv("REEF_DATA"); d && *d)
        return d;
#ifdef REEF_DATA_DIR
    return REEF_DATA_DIR;
#else
    return "data";
#endif
}

bool Game::boot(const BootOptions& options, PrefsStore* prefs, NativeHost* host, App* app,
                std::string& error) {
    shutdown();
    // Class-wide state outlives an engine, so it is reset after the old game is gone and before
    // new scenes are built.
    registry.resetStatics();
    eng = std::make_unique<Engine>();
    eng->random().reseed(options.seed);
    eng->setWindowSize(options.screenWidth, options.screenHeight);
    eng->setPrefs(prefs);
    eng->setApp(app);
    eng->setHost(host);
    loader = std::make_unique<SceneLoader>(*eng, registry);
    std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    try {
        loader->loadData(dir);
    } catch (const std::exception& e) {
        error = e.what();
        shutdown();
        return false;
    }
    if (!checkScenes(dir, error)) {
        shutdown();
        return false;
    }
    const SceneEntry* first = nullptr;
    for (const auto& s : eng->sceneList())
        if (s.buildIndex == 0)
            first = &s;
    if (!first) {
        // The error text is set before the shutdown in each failing path, and the caller gets it
        // with a false result.
        error = dir + "/scenes: no scene has build index 0";
        shutdown();
        return false;
    }
    // Remembers the log's length so that only a line added by this load is reported: with 12 lines
    // before and 13 after, the last one becomes the error, while an unchanged log gives the
    // general message.
    std::size_t before = Log::lines().size();
    if (!eng->loadSceneNow(first->name)) {
        const auto& lines = Log::lines();
        error = lines.size() > before ? lines.back() : "the first scene could not be loaded";
        // Nothing half-built stays behind to take commands.
        shutdown();
        return false;
    }
    return true;
}

} // namespace reef
