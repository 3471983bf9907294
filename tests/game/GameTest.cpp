// The boot: a mistake anywhere in the data stops the start with its one line, before anything runs.
#include "game/Game.hpp"

#include "platform/PrefsStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace reef;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A missing or malformed file makes `parse` throw, so a case that cannot read the shipped data
// fails loudly instead of testing nothing.
json readFile(const std::string& path) {
    return json::parse(std::ifstream(path));
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is on disk before the boot reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

} // namespace

TEST(GameBoot, ADataMistakeAnywhereStopsTheBootWithItsOneLine) {
    // Each case spoils one thing in its own copy of the shipped data, which otherwise boots. The
    // expected text names the file and, where there is one, the entry and field at fault.
    struct Case {
        const char* name;
        std::function<void(const std::string& data)> damage;
        const char* error; ///< A part of the one line.
    } cases[] = {
        {"no level scene", [](const std::string& d) { fs::remove(d + "/scenes/JSGame.json"); },
         "no scene called \"JSGame\""},
        {"no menu scene", [](const std::string& d) { fs::remove(d + "/scenes/JSMainMenu.json"); },
         "no scene called \"JSMainMenu\""},
        {"a wrong type in the level scene",
         [](const std::string& d) {
             json level = readFile(d + "/scenes/JSGame.json");
             level["objects"][0]["tag"] = 5;
             writeFile(d + "/scenes/JSGame.json", level.dump());
         },
         "JSGame.json: Main Camera: tag: expected a string, got 5"},
        {"a number too large in a scene",
         [](const std::string& d) {
             // Written as raw text because a `json` value cannot carry 1e400, which is past the
             // range of a double.
             writeFile(d + "/scenes/JSGame.json",
                       R"({"name":"JSGame","buildIndex":2,"objects":[],"x":1e400})");
         },
         "JSGame.json: bad JSON"},
        {"a scene nested too deep",
         [](const std::string& d) {
             std::string deep;
             // Every round opens an object and its "children" array, and every "]}" further down
             // closes one such pair around the leaf.
             for (int i = 0; i < 100000; ++i)
                 deep += R"({"name":"a","children":[)";
             deep += R"({"name":"leaf"})";
             for (int i = 0; i < 100000; ++i)
                 deep += "]}";
             writeFile(d + "/scenes/JSGame.json",
                       R"({"name":"JSGame","buildIndex":2,"objects":[)" + deep + "]}");
         },
         "JSGame.json: nested deeper than 100 levels"},
        {"a sound length that is text",
         [](const std::string& d) {
             // The error names the entry by its name and not by its index, so these cases depend
             // on which entry comes first in the shipped files.
             json sounds = readFile(d + "/sounds.json");
             sounds["sounds"][0]["length"] = "long";
             writeFile(d + "/sounds.json", sounds.dump());
         },
         "sounds.json: levelClick.length: expected a number, got \"long\""},
        {"a sprite glyph that is a number",
         [](const std::string& d) {
             json sprites = readFile(d + "/sprites.json");
             sprites["sprites"][0]["glyph"] = 3;
             writeFile(d + "/sprites.json", sprites.dump());
         },
         "sprites.json: sea_crab.glyph: expected a string, got 3"},
        {"a sprite size that is not a pair",
         [](const std::string& d) {
             json sprites = readFile(d + "/sprites.json");
             sprites["sprites"][0]["size"] = "big";
             writeFile(d + "/sprites.json", sprites.dump());
         },
         "sprites.json: sea_crab.size: expected an array of 2 numbers"},
        {"a scene that is a FIFO", [](const std::string& d) { mkfifo((d + "/scenes/X.json").c_str(), 0600); },
         "X.json: cannot be read (not a regular file)"},
        {"a scene that links to an endless device",
         [](const std::string& d) { fs::create_symlink("/dev/zero", d + "/scenes/X.json"); },
         "X.json: cannot be read (not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `mkdtemp` writes the final name over the X's, so it needs an array that can be changed,
        // not a string literal.
        char tmpl[] = "/tmp/reef-boot-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string data = dir + "/data";
        fs::copy(REEF_DATA_DIR, data, fs::copy_options::recursive);
        c.damage(data);
        // Declared before the game, the store and the host are destroyed after it, so the pointers
        // handed to `boot` stay valid for as long as the game exists.
        MemoryPrefsStore prefs;
        RecordingHost host;
        Game game;
        BootOptions options;
        options.dataDir = data;
        std::string error;
        // Opening a FIFO that has no writer can block, and /dev/zero never ends. For those two
        // cases the boot must look at the kind of file before reading, or this call would not
        // return.
        EXPECT_FALSE(game.boot(options, &prefs, &host, nullptr, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // Together with the check for a line break, this keeps a huge or deeply nested value from
        // being quoted in the message.
        EXPECT_LT(error.size(), 400u);
        EXPECT_FALSE(game.booted()) << "nothing half-built stays";
        fs::remove_all(dir);
    }
}
