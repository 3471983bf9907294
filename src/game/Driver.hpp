#pragma once
#include "game/Game.hpp"
#include "game/Recorder.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// Opens the preferences store in a folder; empty with `error` set when it cannot.
using PrefsOpener = std::function<std::unique_ptr<PrefsStore>(const std::string& dir, std::string& error)>;
/// Makes the host that `boot` names with `host` beyond "none" and "recording" (the front ends' stand-in);
/// null for a name it does not know.
using HostMaker = std::function<std::unique_ptr<NativeHost>(const std::string& kind)>;

/// The automation driver: one JSON command in, one JSON answer out. A bad command gets an error answer
/// and the driver goes on.
class Driver {
public:
    explicit Driver(PrefsOpener openPrefs = {}, HostMaker makeHost = {});
    ~Driver();

    /// Runs one command line and returns its answer line.
    std::string handleLine(const std::string& line);
    /// Runs one command and returns its answer.
    nlohmann::json handle(const nlohmann::json& command);
    /// True after "quit".
    bool finished() const { return quit; }
    /// Gives the hosts that boots may name from now on.
    void setHostMaker(HostMaker makeHost) { hostMaker = std::move(makeHost); }
    /// One command: its name, what runs it and the arguments it reads.
    struct Command {
        std::string_view name;
        nlohmann::json (Driver::*run)(const nlohmann::json& c);
        std::vector<std::string_view> args;
    };
    /// Every command, in the order the README lists them; a new command is its handler and a row here.
    static const std::vector<Command>& commands();
    /// The game being driven.
    Game& game() { return theGame; }
    /// Records every session this driver boots from now on into `recorder` (nullptr: stops); the driver
    /// does not own it.
    void record(Recorder* recorder);

private:
    nlohmann::json run(const nlohmann::json& c);
    nlohmann::json boot(const nlohmann::json& c);
    nlohmann::json getOrSet(const nlohmann::json& c, bool set);
    nlohmann::json quitCommand(const nlohmann::json& c);
    nlohmann::json step(const nlohmann::json& c);
    nlohmann::json load(const nlohmann::json& c);
    nlohmann::json scene(const nlohmann::json& c);
    nlohmann::json press(const nlohmann::json& c);
    nlohmann::json tap(const nlohmann::json& c);
    nlohmann::json drag(const nlohmann::json& c);
    nlohmann::json pinch(const nlohmann::json& c);
    nlohmann::json wheel(const nlohmann::json& c);
    nlohmann::json key(const nlohmann::json& c);
    nlohmann::json click(const nlohmann::json& c);
    nlohmann::json send(const nlohmann::json& c);
    nlohmann::json hostMessage(const nlohmann::json& c);
    nlohmann::json get(const nlohmann::json& c);
    nlohmann::json set(const nlohmann::json& c);
    nlohmann::json find(const nlohmann::json& c);
    nlohmann::json object(const nlohmann::json& c);
    nlohmann::json putPref(const nlohmann::json& c);
    nlohmann::json delPref(const nlohmann::json& c);
    nlohmann::json prefsCommand(const nlohmann::json& c);
    nlohmann::json log(const nlohmann::json& c);
    nlohmann::json hostCalls(const nlohmann::json& c);
    nlohmann::json input(const nlohmann::json& c);
    nlohmann::json resize(const nlohmann::json& c);
    nlohmann::json digest(const nlohmann::json& c);
    nlohmann::json describe(SceneObject& o);
    SceneObject& objectAt(const nlohmann::json& c, const char* key = "path");
    Engine& engine();
    void stepFrames(int frames, float dt);
    Vec2 screenPoint(const nlohmann::json& xy);

    Game theGame;
    PrefsOpener opener;
    HostMaker hostMaker;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<NativeHost> host;
    Recorder* recorder = nullptr;
    float lastDt = 0.02f;
    bool quit = false;
};

} // namespace reef
