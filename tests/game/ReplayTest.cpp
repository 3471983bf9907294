// Sessions recorded as driver commands and played again: what a bug report is made of. A replay of an
// untouched recording reaches the same state at every digest; a recording changed anywhere says at
// which frame the state first went another way; a damaged line is named by its number.
#include "game/Driver.hpp"
#include "game/Recorder.hpp"
#include "game/Replayer.hpp"
#include "progress/SceneNames.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace reef;
using nlohmann::json;

namespace {

// The fields come in by value and "cmd" is written last, so the caller's object stays untouched
// and a "cmd" already among the fields is overwritten. With no fields, cmd("quit") gives
// {"cmd":"quit"}.
json cmd(const std::string& name, json fields = json::object()) {
    fields["cmd"] = name;
    return fields;
}

/// A session on the shipped game with every kind of input: host notices, taps, a pinch and the wheel,
/// a drag and the back key in the menu, a level entered, a wrong press, a hint and finds, and the frame
/// time changing. Answers the recording.
std::string recordSession() {
    // The stream is declared before the recorder that writes to it, and the recorder before the
    // driver that is handed its address, so destruction runs in the opposite order and no pointer
    // outlives its target.
    std::ostringstream file;
    Recorder recorder(file, 1.0f);
    Driver driver;
    driver.record(&recorder);
    // A missing "ok" counts as a failure. The check is an EXPECT because an ASSERT cannot return
    // from a lambda that answers a value; after a refused command the session simply goes on.
    auto run = [&](const json& c) {
        json a = driver.handle(c);
        EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
        return a;
    };
    run(cmd("boot", {{"seed", 7}, {"host", "recording"}, {"screen", {540, 960}}}));
    // The notices a host stand-in sends when the game starts.
    run(cmd("host", {{"object", "GeneralSettings"}, {"method", "HasInternetConnection"}, {"arg", "YES"}}));
    run(cmd("host", {{"object", "TavorindCMS"}, {"method", "onCMSReady"}, {"arg", "true"}}));
    run(cmd("putpref", {{"key", "TOTAL_COINS_PREF"}, {"kind", "int"}, {"value", 5000}}));
    run(cmd("step", {{"frames", 60}, {"dt", 0.02}}));
    run(cmd("tap", {{"x", 270}, {"y", 700}}));
    run(cmd("step", {{"frames", 40}, {"dt", 1.0 / 60}}));
    // The JSON library turns a braced list into an object if each element is a pair starting with
    // a string; these points start with numbers, so they stay arrays.
    run(cmd("drag", {{"from", {400, 500}}, {"to", {100, 500}}, {"frames", 6}}));
    // A taller window: the game sits in its middle, and a tap lands in window pixels.
    run(cmd("resize", {{"window", {600, 1400}}}));
    run(cmd("step", {{"frames", 5}}));
    run(cmd("tap", {{"x", 300}, {"y", 333}}));
    run(cmd("step", {{"frames", 5}}));
    run(cmd("resize", {{"window", {540, 960}}}));
    run(cmd("key", {{"code", 27}}));
    run(cmd("step", {{"frames", 30}}));
    run(cmd("set", {{"class", "GeneralSettings"}, {"field", "levelNumber"}, {"value", 2}}));
    run(cmd("load", {{"scene", SceneNames::level}}));
    run(cmd("step", {{"frames", 200}, {"dt", 0.02}}));
    // Two fingers zoom the board and the wheel zooms it back: the view the later presses go through.
    run(cmd("pinch", {{"from", {{230, 500}, {310, 500}}}, {"to", {{150, 460}, {390, 540}}}, {"frames", 8}}));
    // The fingers part from 80 to about 253 pixels, some three times as far, and the wheel takes
    // back less than that, so the presses below still meet a zoomed board.
    run(cmd("wheel", {{"x", 270}, {"y", 480}, {"steps", -1.5}}));
    run(cmd("step", {{"frames", 3}}));
    // The lookups here and below go to the driver directly, not through run: their answer is
    // needed to build the command, and a lookup that finds nothing shows up when the press or
    // click is refused.
    run(cmd("press", {{"path", driver.handle(cmd("find", {{"name", "WrongPress"}}))["path"]}}));
    run(cmd("click", {{"path", driver.handle(cmd("find", {{"name", "HintButton"}}))["path"]}}));
    run(cmd("step", {{"frames", 50}}));
    // Each pass asks for the children again, because the press before it changed which copies are
    // hidden. The inner loop has no break, so the target is the last hidden copy in the list, and
    // it stays empty if none is left.
    for (int i = 0; i < 2; ++i) {
        json copies = driver.handle(cmd("object", {{"path", "GCIcons/PlayArea/edgeTop"}}))["children"];
        std::string target;
        for (const json& name : copies)
            if (driver
                    .handle(cmd("get", {{"path", "GCIcons/PlayArea/edgeTop/" + name.get<std::string>()},
                                        {"component", "HOGhiddenObject"},
                                        {"field", "isHidden"}}))
                    .value("value", false))
                target = name.get<std::string>();
        EXPECT_FALSE(target.empty()) << "the level has a hidden copy left";
        run(cmd("press", {{"path", "GCIcons/PlayArea/edgeTop/" + target}}));
        run(cmd("step", {{"frames", 25}}));
    }
    // The quit comes before the text is read, since the tests count on the last line of the
    // finished recording being a digest.
    run(cmd("quit"));
    return file.str();
}

// What one replay came to: its status, the problem text, and each line of its output parsed. After
// a replay that ended, the last entry is the end line and those before it are digest comparisons.
struct Replay {
    Replayer::Status status;
    std::string problem;
    std::vector<json> lines;
};

// Plays a recording on a fresh driver, so nothing carries over between calls. The file name is
// just the label that problems start with; no such file is opened. An output line that isn't JSON
// makes the parse throw and fails the test.
Replay replay(const std::string& session) {
    std::istringstream in(session);
    std::ostringstream out;
    Driver driver;
    Replayer replayer(in, "session.jsonl");
    Replay r;
    r.status = replayer.runToEnd(driver, out);
    r.problem = replayer.problem();
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);)
        r.lines.push_back(json::parse(l));
    return r;
}

// A newline at the end adds no empty entry, so "a\nb\n" gives two lines and back() is the last
// real one. Empty text gives an empty list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Undoes linesOf, ending each line, the last too, with a newline. An empty string becomes a blank
// line that still takes up a line number, and an empty list becomes empty text.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Recorded once, on first use, and shared by the tests that follow, so a failed expectation while
// recording is reported in whichever test asks first. The text is const: tests that change it work
// on copies.
const std::string& session() {
    static const std::string recorded = recordSession();
    return recorded;
}

} // namespace

TEST(ReplayTest, AReplayReachesTheRecordedStateAtEveryDigest) {
    const std::string& s = session();
    // The needles rely on the recorder writing compact JSON with no space after the colon. Taps
    // are looked for as "input", the form they have in the file, not as "tap".
    for (const char* kind : {"\"host\"", "\"input\"", "\"press\"", "\"click\"", "\"set\"", "\"load\"",
                             "\"putpref\"", "\"resize\""})
        EXPECT_NE(s.find(std::string("\"cmd\":") + kind), std::string::npos)
            << kind << " is in the recording";
    Replay r = replay(s);
    ASSERT_EQ(r.status, Replayer::Status::Ended) << r.problem;
    ASSERT_GE(r.lines.size(), 8u) << "a digest every second of the session, and the end";
    // The last line is the end of the replay and has no comparison to check. Writing i + 1 <
    // size() also avoids size() - 1, which would wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i)
        EXPECT_EQ(r.lines[i]["equal"], true) << r.lines[i].dump();
    // The recording's last digest is the state the session ended in, before the quit saved the store.
    std::vector<std::string> recorded = linesOf(s);
    EXPECT_EQ(json::parse(recorded.back())["expect"], r.lines.back()["digest"]);
    EXPECT_EQ(r.lines.back()["end"], true);
}

// Each case changes one line of a copy, then works out from the untouched recording which digest
// must be the first to differ and which was the last to agree.
TEST(ReplayTest, AChangedRecordingReportsTheFirstDigestThatDiffers) {
    std::vector<std::string> recorded = linesOf(session());
    // When nothing matches, the failure is recorded and the last index returned, so the callers
    // still have a valid line to index.
    auto firstLine = [&](const std::string& needle, std::size_t from = 0) {
        for (std::size_t i = from; i < recorded.size(); ++i)
            if (recorded[i].find(needle) != std::string::npos)
                return i;
        ADD_FAILURE() << "no line with " << needle;
        return recorded.size() - 1;
    };
    struct Case {
        const char* name;
        std::size_t line;        ///< Index of the line changed.
        std::string replacement; ///< Its new text ("" drops it).
    };
    std::size_t hintClick = firstLine("\"cmd\":\"click\"");
    std::size_t tap = firstLine("\"cmd\":\"input\"");
    std::size_t notice = firstLine("\"cmd\":\"host\"");
    // Takes the first step after the hint click and changes its frame time alone; the number of
    // frames stays, so the digests after it keep their frame numbers.
    json slower = json::parse(recorded[firstLine("\"cmd\":\"step\"", hintClick)]);
    slower["dt"] = 0.03;
    std::vector<Case> cases = {
        {"a click left out", hintClick, ""},
        {"a tap left out", tap, ""},
        {"a host notice changed", notice,
         json{{"cmd", "host"},
              {"object", "GeneralSettings"},
              {"method", "HasInternetConnection"},
              {"arg", "NO"}}
             .dump()},
        {"another frame time", firstLine("\"cmd\":\"step\"", hintClick), slower.dump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changed = recorded;
        if (c.replacement.empty())
            changed.erase(changed.begin() + static_cast<long>(c.line));
        else
            changed[c.line] = c.replacement;
        // The first digest after the change, and the one before it, as the recording has them.
        std::size_t after = firstLine("\"cmd\":\"digest\"", c.line + 1);
        // Stays 0 when no digest comes before the changed line, and the message is then expected
        // to say it was last equal at frame 0.
        unsigned long long before = 0;
        for (std::size_t i = 0; i < c.line; ++i)
            if (recorded[i].find("\"cmd\":\"digest\"") != std::string::npos)
                before = json::parse(recorded[i])["frame"].get<unsigned long long>();
        unsigned long long frame = json::parse(recorded[after])["frame"].get<unsigned long long>();
        Replay r = replay(join(changed));
        ASSERT_EQ(r.status, Replayer::Status::Differs);
        EXPECT_NE(
            r.problem.find("session.jsonl:" + std::to_string(c.replacement.empty() ? after : after + 1) +
                           ": the state differs from the recording at frame " + std::to_string(frame) + " "),
            std::string::npos)
            << r.problem;
        EXPECT_NE(r.problem.find("last equal at frame " + std::to_string(before)), std::string::npos)
            << r.problem;
    }
}

TEST(ReplayTest, ADamagedLineStopsTheReplayNamingItsNumber) {
    std::vector<std::string> recorded = linesOf(session());
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string problem;
    };
    std::vector<std::string> cut(recorded.begin(), recorded.begin() + 4);
    std::vector<Case> cases = {
        {"a line cut short",
         {recorded[0], recorded[1], recorded[2].substr(0, 10)},
         "session.jsonl:3: not a JSON line"},
        {"a step before any boot", {R"({"cmd":"step","frames":2,"dt":0.02})"}, "session.jsonl:1: not booted"},
        {"an unknown command", {recorded[0], "", R"({"cmd":"jump"})"}, "session.jsonl:3: unknown command"},
        {"an input event of no kind",
         {recorded[0], R"({"cmd":"input","events":[["hop",1,2]]})"},
         "session.jsonl:2: unknown input event"},
        {"no session at all", {}, "session.jsonl:0: no session in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r = replay(join(c.lines));
        EXPECT_EQ(r.status, Replayer::Status::Damaged);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix and lets the message go on with details.
        EXPECT_EQ(r.problem.rfind(c.problem, 0), 0u) << r.problem;
        EXPECT_EQ(r.problem.find('\n'), std::string::npos) << "one line";
    }
}

TEST(ReplayTest, ABootLineCarriesTheStoreTheSessionFound) {
    MemoryPrefsStore store;
    store.setInt("TOTAL_COINS_PREF", 1234);
    store.setString("WORLD_PREF", "1#2");
    store.save();
    store.setFloat("VOLUME", 0.25f); // pending changes count as what the game will read
    BootOptions options;
    options.seed = 3;
    json boot = Recorder::bootLine(options, &store, true);
    // This driver is given the boot line and not the store above, so the values read back below
    // can only have come through the line.
    Driver driver;
    ASSERT_TRUE(driver.handle(boot).value("ok", false)) << boot.dump();
    json prefs = driver.handle(cmd("prefs"))["committed"];
    EXPECT_EQ(prefs["TOTAL_COINS_PREF"], (json{{"kind", "int"}, {"value", 1234}}));
    EXPECT_EQ(prefs["WORLD_PREF"], (json{{"kind", "string"}, {"value", "1#2"}}));
    // VOLUME was still pending in the first store, yet it is committed here. 0.25 has an exact
    // binary form, so comparing for equality is sound.
    EXPECT_EQ(prefs["VOLUME"], (json{{"kind", "float"}, {"value", 0.25f}}));
    EXPECT_EQ(driver.handle(cmd("get", {{"class", "GeneralSettings"}, {"field", "totalCoins"}}))["value"],
              1234)
        << "the game booted on the snapshot";
    // The same boot line with text where an int belongs, given to a fresh driver, so the bad
    // preference is the one difference from the boot that worked. The error has to name its key.
    json broken = boot;
    broken["prefs"]["TOTAL_COINS_PREF"] = {{"kind", "int"}, {"value", "many"}};
    json a = Driver().handle(broken);
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a.value("error", std::string()).find("TOTAL_COINS_PREF"), std::string::npos) << a.dump();
}

TEST(ReplayTest, TheSessionSoFarReplaysOnItsOwnAndTheRecordingGoesOn) {
    std::ostringstream file;
    // An interval of 100 seconds is far longer than these 150 frames, so no digest falls due by
    // time and the first one in the file is the checkpoint's.
    Recorder recorder(file, 100.0f);
    Driver driver;
    driver.record(&recorder);
    ASSERT_TRUE(driver.handle(cmd("boot", {{"seed", 4}}))["ok"].get<bool>());
    driver.handle(cmd("step", {{"frames", 70}, {"dt", 0.02}}));
    driver.handle(cmd("tap", {{"x", 360}, {"y", 900}}));
    driver.handle(cmd("step", {{"frames", 30}}));
    recorder.checkpoint();
    // A copy of the text at the checkpoint; the stream keeps growing under the recorder
    // afterwards.
    const std::string soFar = file.str();
    driver.handle(cmd("step", {{"frames", 50}}));
    driver.handle(cmd("quit"));
    for (const std::string& text : {soFar, file.str()}) {
        SCOPED_TRACE(text.size() == soFar.size() ? "the file as the session was taken" : "the whole file");
        Replay r = replay(text);
        ASSERT_EQ(r.status, Replayer::Status::Ended) << r.problem;
        ASSERT_GE(r.lines.size(), 2u) << "the digest written when the session was taken, and the end";
        EXPECT_EQ(r.lines.front()["equal"], true);
        // 70 and 30 frames make 100, the tap adding none. The whole file starts with the same
        // digest, as the checkpoint stays in it.
        EXPECT_EQ(r.lines.front()["frame"], 100) << "the digest of the moment the session was taken";
    }
    EXPECT_EQ(replay(file.str()).lines.back()["frame"], 150) << "the recording went on after it";
}

TEST(ReplayTest, AScreenSizedToFillTheWindowIsReplayed) {
    // A front end may make the game's screen the whole window instead of fitting it in: the window keeps
    // its size, so only the whole fit shows the change. Before the recording begins or between frames.
    struct Case {
        // beforeBegin sets the screen size before the recorder is attached to the game;
        // framesBefore is how many frames run between attaching it and the change.
        const char* name;
        bool beforeBegin;
        int framesBefore;
    };
    for (const Case& c : {Case{"between the boot and the recording", true, 0},
                          Case{"before the first frame", false, 0}, Case{"in the session", false, 40}}) {
        SCOPED_TRACE(c.name);
        std::ostringstream file;
        {
            Recorder recorder(file, 0.5f);
            MemoryPrefsStore store;
            RecordingHost host;
            Game game;
            BootOptions options;
            options.seed = 5;
            options.screenWidth = 1170;
            options.screenHeight = 2532;
            // Taken before the game boots on the store, so the line holds what the session found
            // there and not what the game wrote while starting.
            json boot = Recorder::bootLine(options, &store, true);
            std::string error;
            ASSERT_TRUE(game.boot(options, &store, &host, nullptr, error)) << error;
            Engine& e = game.engine();
            if (c.beforeBegin)
                e.setScreenSize(1170, 2532);
            recorder.begin(game, boot);
            for (int i = 0; i < c.framesBefore; ++i)
                e.step(0.02f);
            e.setScreenSize(1170, 2532);
            for (int i = 0; i < 60; ++i)
                e.step(0.02f);
            // Back to the fitted screen in the same window.
            e.setWindowSize(1170, 2532);
            for (int i = 0; i < 30; ++i)
                e.step(0.02f);
            recorder.finish();
        }
        const std::string recorded = file.str();
        // The library keeps keys sorted and dumps without spaces, so "cmd" comes before "screen"
        // and the exact text can be searched for. It has to be there in all three cases, also when
        // the size changed before the recording began.
        EXPECT_NE(recorded.find(R"({"cmd":"resize","screen":[1170,2532]})"), std::string::npos) << recorded;
        EXPECT_NE(recorded.find(R"({"cmd":"resize","window":[1170,2532]})"), std::string::npos);
        Replay r = replay(recorded);
        ASSERT_EQ(r.status, Replayer::Status::Ended) << r.problem;
        // The shortest cases run 90 frames of 0.02 s, which is 1.8 s: three digests half a second
        // apart and the end line make four.
        ASSERT_GE(r.lines.size(), 4u);
        for (std::size_t i = 0; i + 1 < r.lines.size(); ++i)
            EXPECT_EQ(r.lines[i]["equal"], true) << r.lines[i].dump();
    }
}
