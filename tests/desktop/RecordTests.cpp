// A session played through the desktop front end off-screen, recorded with --record, replays headless in
// reefhunt-sim with every digest equal: the menu, a level won after a wrong press and a hint, and the
// next level lost.
#include "Screenshot.hpp"

#include "support/RunProgram.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Button.hpp"
#include "progress/SceneNames.hpp"
#include "support/ScratchDir.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace reef::desktop::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Writes the script as it plays it on a game booted the way `reefhunt --screenshot` boots, so that the
// paths it presses are the ones the program will find (the same seed gives the same game).
class ScriptWriter {
public:
    // Asking for no frames boots the driver and leaves the stepping to the calls below, where each
    // step is also written down.
    ScriptWriter() {
        ShotOptions o;
        o.frames = 0;
        std::string error;
        EXPECT_TRUE(runScript(driver, o, error)) << error;
    }
    // Plays the command at once and keeps its text for the script. Whatever moves the game must go
    // through here or stepUntil; the lookups below speak to the driver directly and leave no line.
    json emit(const json& c) {
        json a = driver.handle(c);
        EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
        lines.push_back(c.dump());
        return a;
    }
    /// Steps until `done` (at most `limit` frames) and writes those frames as one step line.
    void stepUntil(const std::function<bool()>& done, int limit, const char* what) {
        // The condition is tested before each single frame, so one that already holds writes
        // nothing, and one that comes true after 37 frames writes a single step of 37. When the
        // limit is reached the frames are still written, which keeps the script level with the
        // driver.
        int frames = 0;
        while (!done() && frames < limit) {
            driver.handle({{"cmd", "step"}});
            ++frames;
        }
        EXPECT_TRUE(done()) << what;
        if (frames > 0)
            lines.push_back(json{{"cmd", "step"}, {"frames", frames}}.dump());
    }
    // Gives null when the answer has no value, for instance while the object does not exist yet.
    // Null equals neither true nor false, so a condition comparing with either simply keeps
    // waiting.
    json get(const std::string& path, const char* component, const char* field) {
        return driver.handle({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})
            .value("value", json());
    }
    json controller(const char* field) { return get("GCIcons", "HOGGameController", field); }
    // Empty when nothing has that name, which the test uses to wait for the menu.
    std::string pathOf(const char* name) {
        json a = driver.handle({{"cmd", "find"}, {"name", name}});
        return a.value("found", false) ? a["path"].get<std::string>() : "";
    }
    /// Every active object with a component of this type.
    std::vector<SceneObject*> withComponent(const char* type) {
        std::vector<SceneObject*> out;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            // An inactive object ends the walk there, with everything below it.
            if (!o.activeInHierarchy())
                return;
            if (o.component(type))
                out.push_back(&o);
            for (SceneObject* k : o.children())
                walk(*k);
        };
        for (SceneObject* r : driver.game().engine().roots())
            walk(*r);
        return out;
    }
    /// A clickable control bound to `op` (the win panel's next-level button goes through the promotion).
    std::string control(const std::string& op, int arg) {
        // Takes the first button that can be pressed and whose binding has both the operation and
        // the number. The argument may hold another type, so it is checked for an int before it is
        // read. No match gives an empty path.
        for (SceneObject* o : withComponent("Button")) {
            auto* b = o->get<Button>();
            if (!b->interactable)
                continue;
            for (const Binding& binding : b->onClick)
                if (binding.op == op && std::get_if<int>(&binding.arg) &&
                    *std::get_if<int>(&binding.arg) == arg)
                    return o->path();
        }
        return "";
    }
    // One command to a line. The stream closes as the function returns, so the file is complete
    // before the program is started on it.
    std::string write(const fs::path& file) {
        std::ofstream out(file);
        for (const auto& l : lines)
            out << l << '\n';
        return file.string();
    }

    Driver driver;
    std::vector<std::string> lines;
};

TEST(RecordTest, ASessionRecordedOffScreenReplaysHeadlessWithEqualDigests) {
    // Must outlive every use of `dir`, which only refers to the path held in it.
    const reef::test::ScratchDir scratch("reefhunt-record");
    const fs::path& dir = scratch.path();
    ScriptWriter s;
    s.stepUntil([&] { return !s.pathOf("ButtonStart").empty(); }, 300, "the main menu opens");
    s.emit({{"cmd", "step"}, {"frames", 30}});
    s.emit({{"cmd", "click"}, {"path", s.pathOf("ButtonStart")}});
    s.emit({{"cmd", "step"}, {"frames", 40}});
    std::string levelButton;
    // The picker's entries are told apart by their world and level fields, and the path to click
    // is read from the entry's own button field.
    for (SceneObject* o : s.withComponent("LevelImageHandler"))
        if (s.get(o->path(), "LevelImageHandler", "world") == 1 &&
            s.get(o->path(), "LevelImageHandler", "level") == 1)
            levelButton = s.get(o->path(), "LevelImageHandler", "button").get<std::string>();
    ASSERT_FALSE(levelButton.empty()) << "the picker shows world 1 level 1";
    s.emit({{"cmd", "click"}, {"path", levelButton}});
    // The scene's name alone is not enough, since the level may be loaded while its clock is still
    // paused.
    s.stepUntil(
        [&] {
            return s.driver.game().engine().activeSceneName() == SceneNames::level &&
                   s.controller("isPaused") == false;
        },
        600, "the first level's clock starts");
    s.emit({{"cmd", "press"}, {"path", s.pathOf("WrongPress")}});
    s.emit({{"cmd", "step"}, {"frames", 10}});
    s.emit({{"cmd", "click"}, {"path", s.pathOf("HintButton")}});
    s.emit({{"cmd", "step"}, {"frames", 30}});
    // The copies are looked up again for each press, because every find changes which are hidden
    // and clickable. If none is left while the count is short, the assertion ends the test instead
    // of looping for ever.
    while (s.controller("foundObjects").get<int>() < s.controller("numberOfHiddenObjects").get<int>()) {
        std::string copy;
        for (SceneObject* o : s.withComponent("HOGhiddenObject"))
            if (s.get(o->path(), "HOGhiddenObject", "isHidden") == true &&
                s.get(o->path(), "HOGhiddenObject", "clickable") == true)
                copy = o->path();
        ASSERT_FALSE(copy.empty()) << "a hidden copy is left to find";
        s.emit({{"cmd", "press"}, {"path", copy}});
        s.emit({{"cmd", "step"}, {"frames", 20}});
    }
    EXPECT_EQ(s.controller("timeUpOn"), false) << "the first level is won";
    EXPECT_LT(s.controller("timeLeft").get<float>(), s.controller("totalTime").get<float>() - 1.5f)
        << "the wrong press cost time";
    s.stepUntil([&] { return !s.control("StartPromotionPopup", 1).empty(); }, 900,
                "the win panel offers the next level");
    s.emit({{"cmd", "click"}, {"path", s.control("StartPromotionPopup", 1)}});
    // Both levels use the same scene name, so the level number is what shows that the second one
    // has begun and the first is not just still there.
    s.stepUntil(
        [&] {
            return s.driver.game().engine().activeSceneName() == SceneNames::level &&
                   s.controller("isPaused") == false &&
                   s.driver.handle(
                       {{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "levelNumber"}})["value"] ==
                       2;
        },
        900, "the second level's clock starts");
    // Shortens the wait for a lost level. As it is emitted, the change is in the script too, and
    // the program loses the level in the same way.
    s.emit({{"cmd", "set"},
            {"path", HOGGameController::controllerName},
            {"component", "HOGGameController"},
            {"field", "timeLeft"},
            {"value", 0.5}});
    s.emit({{"cmd", "step"}, {"frames", 120}});
    EXPECT_EQ(s.controller("timeUpOn"), true) << "the second level is lost";

    std::string script = s.write(dir / "session-script.jsonl");
    std::string recording = (dir / "session.jsonl").string();
    // A separate process plays the script from its own boot and makes the recording. The dummy
    // video driver lets it run without a display, and the quotes keep paths with spaces whole.
    reef::test::ProgramRun shot = reef::test::runProgram(
        "SDL_VIDEODRIVER=dummy '" + std::string(REEF_DESKTOP_BIN) + "' --screenshot '" +
        (dir / "end.png").string() + "' --frames 30 --script '" + script + "' --record '" + recording + "'");
    ASSERT_EQ(shot.exitCode, 0) << shot.err;

    reef::test::ProgramRun r =
        reef::test::runProgram("'" + std::string(REEF_SIM) + "' replay '" + recording + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_GE(r.out.size(), 5u) << "a digest every two seconds of the session, and the end";
    // The last line holds the end of the session and is left out here. With five lines, four are
    // checked for equality.
    for (std::size_t i = 0; i + 1 < r.out.size(); ++i)
        EXPECT_EQ(json::parse(r.out[i])["equal"], true) << r.out[i];
    // Keeps the recording's last line, whose expected digest must be the one the replay printed at
    // its end.
    std::ifstream in(recording);
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    EXPECT_EQ(json::parse(last)["expect"], json::parse(r.out.back())["digest"])
        << "the end is the recorded end";

    // The desktop's own replay draws the same last frame, the stand-in host's banner included.
    reef::test::ProgramRun shown =
        reef::test::runProgram("SDL_VIDEODRIVER=dummy '" + std::string(REEF_DESKTOP_BIN) + "' --replay '" +
                               recording + "' --screenshot '" + (dir / "replayed.png").string() + "'");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    SDL_Surface* a = IMG_Load((dir / "end.png").string().c_str());
    SDL_Surface* b = IMG_Load((dir / "replayed.png").string().c_str());
    // Loading gives null on failure, so this stops the test before the conversions use the
    // surfaces.
    ASSERT_TRUE(a && b) << IMG_GetError();
    // Both pictures are brought to one format with 32 bits a pixel, so that a pixel can be
    // compared as a single number.
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
    // The loops below take their bounds from the first picture and index both with them, so the
    // sizes must agree first.
    ASSERT_TRUE(ca->w == cb->w && ca->h == cb->h);
    int differing = 0;
    for (int y = 0; y < ca->h; ++y)
        for (int x = 0; x < ca->w; ++x)
            differing += static_cast<const std::uint32_t*>(ca->pixels)[y * ca->pitch / 4 + x] !=
                         static_cast<const std::uint32_t*>(cb->pixels)[y * cb->pitch / 4 + x];
    EXPECT_EQ(differing, 0) << "pixels that differ between the session's last frame and the replay's";
    // Converting makes new surfaces and leaves the loaded ones alone, so all four have to be
    // freed.
    for (SDL_Surface* s : {a, b, ca, cb})
        SDL_FreeSurface(s);
}

} // namespace
} // namespace reef::desktop::test
