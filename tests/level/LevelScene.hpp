#pragma once
// The shipped game driven through the automation driver into a level, with the reads and presses a QA
// script would make: fields, taps at world objects and UI controls, the hidden copies still on the board.
#include "game/Driver.hpp"
#include "progress/SceneNames.hpp"

#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/SqlitePrefsStore.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace reef::test {

using nlohmann::json;

class LevelScene : public ::testing::Test {
protected:
    /// Runs one command; fails the test when the answer is not ok.
    json ok(const json& c) {
        json a = driver.handle(c);
        EXPECT_EQ(a.value("ok", false), true) << c.dump() << " -> " << a.dump();
        return a;
    }
    json get(const std::string& path, const std::string& component, const std::string& field) {
        return ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    json shared(const std::string& field) {
        return ok({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", field}})["value"];
    }
    void setShared(const std::string& field, const json& value) {
        ok({{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", field}, {"value", value}});
    }
    json controller(const std::string& field) { return get("GCIcons", "HOGGameController", field); }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}, {"dt", 0.02}}); }
    bool active(const std::string& path) {
        return ok({{"cmd", "object"}, {"path", path}})["activeInHierarchy"].get<bool>();
    }

    /// Boots the shipped game and loads the level scene on `world` and `level`; the task window is up.
    /// `prefs` is "memory" or a folder whose store outlives the boot.
    void enterLevel(int world = 1, int level = 1, json screen = json::array({720, 1280}),
                    const std::string& prefs = "memory") {
        ok({{"cmd", "boot"}, {"data", REEF_DATA_DIR}, {"seed", 1}, {"screen", screen}, {"prefs", prefs}});
        step(2);
        setShared("worldNumber", world);
        setShared("levelNumber", level);
        ok({{"cmd", "load"}, {"scene", SceneNames::level}});
        step(1);
        ASSERT_EQ(ok({{"cmd", "scene"}})["scene"], "JSGame");
        Log::take();
    }
    /// Steps past the task window, so the clock runs.
    void play() {
        step(110);
        ASSERT_FALSE(controller("isPaused").get<bool>()) << "the task window holds the clock for 2 s";
    }

    /// The hidden copies still on the board, by their unique paths.
    std::vector<std::string> hiddenCopies() {
        std::vector<std::string> out;
        SceneObject* root = engine().findByPath("GCIcons/PlayArea/edgeTop");
        for (SceneObject* copy : root ? root->children() : ChildList{})
            if (auto* h = copy->get<HOGhiddenObject>(); h && h->isHidden)
                out.push_back(copy->path());
        return out;
    }
    /// A world object's centre in pixels from the top-left, as `tap` takes it.
    json screenPointOf(const std::string& path) {
        SceneObject* o = engine().findByPath(path);
        if (!o) {
            ADD_FAILURE() << "no " << path;
            return {0, 0};
        }
        return windowPoint(engine().mainCamera()->worldToScreen(o->transform.position()));
    }
    /// A point of the game's screen (from its bottom-left) as a tap names it: window pixels from the
    /// top-left.
    json windowPoint(Vec2 screen) {
        const ScreenFit& fit = engine().screenFit();
        Vec2 w = fit.toWindow(screen);
        return {w.x, static_cast<float>(fit.windowHeight) - w.y};
    }
    /// The centre of a UI element's drawn rectangle in pixels from the top-left.
    json uiPointOf(const std::string& path) {
        ScreenRect r;
        SceneObject* o = engine().findByPath(path);
        if (!o || !Canvas::screenRect(*o, r)) {
            ADD_FAILURE() << "no drawn " << path;
            return {0, 0};
        }
        return windowPoint({r.x + r.w / 2, r.y + r.h / 2});
    }
    /// Taps a screen point and runs the frame that handles it; answers what the tap hit.
    json tap(const json& at) {
        json a = ok({{"cmd", "tap"}, {"x", at[0]}, {"y", at[1]}});
        step(1);
        return a;
    }
    /// The back key, and the frame that handles it.
    void backKey() {
        ok({{"cmd", "key"}, {"code", 27}});
        step(2);
    }
    std::string scene() { return ok({{"cmd", "scene"}})["scene"].get<std::string>(); }
    /// A hidden copy that a tap at its centre reaches while the level runs, and that point.
    std::pair<std::string, json> reachableCopy() {
        for (const std::string& path : hiddenCopies()) {
            const json at = screenPointOf(path);
            bool ui = true;
            const ScreenFit& fit = engine().screenFit();
            const Vec2 p =
                fit.toScreen({at[0].get<float>(), static_cast<float>(fit.windowHeight) - at[1].get<float>()});
            SceneObject* hit = engine().hitTest(p, ui);
            if (hit && !ui && hit->path() == path)
                return {path, at};
        }
        ADD_FAILURE() << "no hidden copy can be tapped";
        return {};
    }
    Engine& engine() { return driver.game().engine(); }

    /// Boots with "prefs" naming a folder keep the store there, as the player's program does.
    Driver driver{[](const std::string& dir, std::string& error) -> std::unique_ptr<PrefsStore> {
        return SqlitePrefsStore::open(SqlitePrefsStore::fileIn(dir), error);
    }};
};

} // namespace reef::test
