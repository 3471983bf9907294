/*
 * Runs the life of a session: each handler checks its JSON arguments, acts on the session's game
 * or engine and returns the fields of the answer. Boot replaces the store, the host, the game and
 * the recording, and the commands that follow work on what it left in the session. The code after
 * a CommandArgs::fail relies on that call not returning. rows() ties the handlers to their names,
 * permitted arguments and flags.
 */
#include "game/SessionCommands.hpp"

#include "game/CommandArgs.hpp"
#include "game/DriverSession.hpp"
#include "game/StateDigest.hpp"
#include "game/StoreSnapshot.hpp"

#include "platform/Log.hpp"

#include <cstdint>
#include <limits>

namespace reef {

using nlohmann::json;

namespace {

// Upper limit for each side of the boot screen; resize repeats the same number in its own check.
constexpr long long maxScreenPixels = 100000;

// The order matters: the screen and the host are settled before the running game is touched, so a
// mistake in them leaves it as it was. A store that fails to open is noticed only after the old
// game has shut down.
json boot(DriverSession& session, const json& c) {
    BootOptions options;
    options.seed = static_cast<std::uint32_t>(
        CommandArgs::integer(c, "seed", options.seed, 0, std::numeric_limits<std::uint32_t>::max()));
    if (c.contains("screen")) {
        const json& s = c["screen"];
        if (!s.is_array() || s.size() != 2)
            CommandArgs::fail("\"screen\" is [width, height] in pixels");
        options.screenWidth = static_cast<int>(CommandArgs::integer(s[0], "screen", 1, maxScreenPixels));
        options.screenHeight = static_cast<int>(CommandArgs::integer(s[1], "screen", 1, maxScreenPixels));
    }
    if (c.contains("data"))
        options.dataDir = CommandArgs::text(c, "data");
    // A recorded session boots on a copy of the store it found: {"KEY": {"kind": ..., "value": ...}}.
    const bool snapshot = c.contains("prefs") && c["prefs"].is_object();
    // An object and a missing "prefs" both mean a store in memory, but only the object fills it. A
    // text names a kind of store for the session's opener.
    std::string prefsKind = snapshot              ? "memory"
                            : c.contains("prefs") ? CommandArgs::text(c, "prefs")
                                                  : "memory";
    std::string hostKind = c.contains("host") ? CommandArgs::text(c, "host") : "recording";
    std::unique_ptr<NativeHost> newHost;
    // Two hosts are built in. Another name goes to hostMaker if the session has one; otherwise
    // newHost stays null and the check below refuses the name.
    if (hostKind == "none")
        newHost = std::make_unique<NoHost>();
    else if (hostKind == "recording")
        newHost = std::make_unique<RecordingHost>();
    else if (session.hostMaker)
        newHost = session.hostMaker(hostKind);
    if (!newHost)
        CommandArgs::fail("\"host\" is none, recording or desktop");
    std::unique_ptr<PrefsStore> newPrefs;
    if (prefsKind == "memory") {
        newPrefs = std::make_unique<MemoryPrefsStore>();
        std::string error;
        if (snapshot && !StoreSnapshot::fill(*newPrefs, c["prefs"], error))
            CommandArgs::fail(error);
    } else {
        if (!session.opener)
            CommandArgs::fail("this driver keeps preferences in memory only");
        // The old store closes first, so a new boot on the same folder reads what it saved.
        session.game.shutdown();
        // The game was given a plain pointer to this store, so it has to be shut down before the
        // store is destroyed.
        session.prefs.reset();
        std::string error;
        newPrefs = session.opener(prefsKind, error);
        if (!newPrefs)
            CommandArgs::fail(error);
    }
    Log::take();
    // The line is built before the game boots, because the game may change the store while booting
    // and a replay needs the contents it started from. A fresh memory store is passed as nullptr,
    // while one filled from a snapshot is passed itself, so its values are written into the line.
    json bootLine =
        session.recorder
            ? Recorder::bootLine(options, prefsKind == "memory" && !snapshot ? nullptr : newPrefs.get(),
                                 hostKind != "none")
            : json();
    if (session.recorder)
        session.recorder->finish();
    std::string error;
    bool ok = session.game.boot(options, newPrefs.get(), newHost.get(), nullptr, error);
    // The session takes ownership whether or not the boot worked, since the game was handed plain
    // pointers to both. The previous store and host live until these moves, so they outlast the
    // boot call.
    session.prefs = std::move(newPrefs);
    session.host = std::move(newHost);
    if (!ok)
        CommandArgs::fail(error);
    // A failed boot has left through the check above, so a recording starts only on a booted game.
    if (session.recorder)
        session.recorder->begin(session.game, bootLine);
    return {{"scene", session.engine().activeSceneName()}};
}

json resize(DriverSession& session, const json& c) {
    // "screen" makes the game's screen exactly that size, filling the window, as tools and tests do.
    const bool whole = c.contains("screen") && !c.contains("window");
    const char* key = whole ? "screen" : "window";
    const json& s = CommandArgs::need(c, key);
    // The size is tested before s[0] and s[1] are read, as indexing a constant JSON array past its
    // end is undefined. Each side must be a whole number from 1 to 100000.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<long long>() < 1 || s[1].get<long long>() < 1 || s[0].get<long long>() > 100000 ||
        s[1].get<long long>() > 100000)
        CommandArgs::fail(std::string("\"") + key + "\" is [width, height] in pixels");
    if (whole)
        session.engine().setScreenSize(s[0].get<int>(), s[1].get<int>());
    else
        // As a front end does when its window changes: the game is fitted into it.
        session.engine().setWindowSize(s[0].get<int>(), s[1].get<int>());
    return json::object();
}

// Without "expect" the digest is only taken: the answer has no "equal", and a "frame" in the
// command has no effect.
json digest(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    json answer{{"digest", StateDigest::of(session.game)}, {"frame", e.time().frameCount}};
    if (c.contains("expect")) {
        if (!c["expect"].is_string())
            CommandArgs::fail("\"expect\" is a digest as the digest command answers it");
        // A digest taken at another frame than the recording's is a difference too.
        bool sameFrame = !c.contains("frame") || c["frame"] == answer["frame"];
        answer["equal"] = sameFrame && answer["digest"] == c["expect"];
    }
    return answer;
}

json quitCommand(DriverSession& session, const json&) {
    session.quit = true;
    // The recording ends with the state the session ended in, before the quit saves the store.
    if (session.recorder)
        session.recorder->finish();
    // Quit is also accepted before a boot, when there is no store to save.
    if (session.game.booted())
        session.engine().prefs().save();
    return json::object();
}

json step(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    // Zero frames are allowed, and a "dt" sent with them is still kept for later steps.
    auto frames = static_cast<int>(CommandArgs::integer(c, "frames", 1, 0, 1000000));
    if (c.contains("dt")) {
        // Written so that NaN fails too.
        if (!c["dt"].is_number() || !(c["dt"].get<double>() >= 0 && c["dt"].get<double>() <= 1e6))
            CommandArgs::fail("\"dt\" is a frame time in seconds");
        // Kept in the session: after a step with "dt" 0.05, a plain {"cmd": "step", "frames": 10}
        // runs ten frames of 0.05 seconds.
        session.lastDt = c["dt"].get<float>();
    }
    session.stepFrames(frames, session.lastDt);
    // Read after the frames have run, so a scene change made during them shows in the answer.
    return {{"time", e.time().time}, {"scene", e.activeSceneName()}};
}

json load(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    std::string name = CommandArgs::text(c, "scene");
    if (!e.loadScene(name))
        CommandArgs::fail("no scene called \"" + name + "\"");
    return json::object();
}

json scene(DriverSession& session, const json&) {
    Engine& e = session.engine();
    return {{"scene", e.activeSceneName()}, {"time", e.time().time}, {"buildIndex", e.activeSceneIndex()}};
}

} // namespace

// The fields in braces must follow the order in which DriverCommand declares them. Boot and quit
// work without a game, so they clear needsGame. Load changes the game directly and is recorded as
// sent, whereas the recorder hears of stepped frames through its observer calls.
std::vector<DriverCommand> SessionCommands::rows() {
    return {
        {.name = "boot",
         .run = boot,
         .args = {"seed", "prefs", "host", "screen", "data"},
         .needsGame = false},
        {.name = "quit", .run = quitCommand, .args = {}, .needsGame = false},
        {.name = "step", .run = step, .args = {"frames", "dt"}},
        {.name = "load", .run = load, .args = {"scene"}, .recordedAsSent = true},
        {.name = "scene", .run = scene, .args = {}},
        {.name = "resize", .run = resize, .args = {"window", "screen"}},
        {.name = "digest", .run = digest, .args = {"expect", "frame"}},
    };
}

} // namespace reef
