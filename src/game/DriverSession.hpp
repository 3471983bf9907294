#pragma once
#include "game/Game.hpp"
#include "game/Recorder.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace reef {

/// Opens the preferences store in a folder; empty with `error` set when it cannot.
using PrefsOpener = std::function<std::unique_ptr<PrefsStore>(const std::string& dir, std::string& error)>;
/// Makes the host that `boot` names with `host` beyond "none" and "recording" (the front ends' stand-in);
/// null for a name it does not know.
using HostMaker = std::function<std::unique_ptr<NativeHost>(const std::string& kind)>;

/// What the driver's commands share: the game, the store and host it was booted with, the recorder and
/// the frame time. Its helpers refuse a command with one line, as CommandArgs does.
class DriverSession {
public:
    /// A session with nothing booted.
    DriverSession(PrefsOpener openPrefs, HostMaker makeHost);

    /// The booted game's engine; refuses the command when nothing is booted.
    Engine& engine();
    /// The object at the path in argument `key` of command `c`; refuses the command when there is none.
    SceneObject& objectAt(const nlohmann::json& c, const char* key = "path");
    /// Steps `frames` frames of `dt` seconds each.
    void stepFrames(int frames, float dt);
    /// A screen point [x, y] in window pixels from the top-left, in the engine's pixels from the bottom-left.
    Vec2 screenPoint(const nlohmann::json& xy);

    Game game;
    PrefsOpener opener;
    HostMaker hostMaker;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<NativeHost> host;
    /// Records every session booted from now on; not owned, nullptr when nothing records.
    Recorder* recorder = nullptr;
    /// Seconds a frame lasts for commands that step frames; `step` with `dt` changes it.
    float lastDt = 0.02f;
    /// True after "quit".
    bool quit = false;
};

} // namespace reef
