#pragma once
#include "platform/Engine.hpp"
#include "platform/SceneLoader.hpp"
#include "platform/TypeRegistry.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace reef {

/// How to start a game.
struct BootOptions {
    std::uint32_t seed = 1;
    std::string dataDir;     ///< Empty: the shipped data/.
    int screenWidth = 720;   ///< The window, in pixels; the game is fitted into it (ScreenFit).
    int screenHeight = 1280; ///< Pixels.
};

/// The game: every behaviour type registered, the data loaded, an engine running the scenes.
class Game {
public:
    Game();
    ~Game();

    /// Starts afresh: a new engine, class-wide state at its initial values, the data read and the scene
    /// with build index 0 loaded. `prefs`, `host` and `app` stay owned by the caller (nullptr: stand-ins).
    /// False, with `error` set to one line, when the data is bad.
    bool boot(const BootOptions& options, PrefsStore* prefs, NativeHost* host, App* app, std::string& error);

    /// Ends the running game (its engine and loader); boot starts a new one.
    void shutdown();

    Engine& engine() { return *eng; }
    const TypeRegistry& types() const { return registry; }
    /// The registry, to add types before a boot (tests add their own small behaviours).
    TypeRegistry& types() { return registry; }
    bool booted() const { return eng != nullptr; }

    /// The shipped data folder (set at build time; REEF_DATA overrides it at run time).
    static std::string defaultDataDir();

private:
    /// Builds every scene once and checks that each scene a behaviour opens by name exists.
    bool checkScenes(const std::string& dir, std::string& error);

    TypeRegistry registry;
    std::unique_ptr<Engine> eng;
    std::unique_ptr<SceneLoader> loader;
};

} // namespace reef
