#pragma once
// A small level scene built in the test: the controller with short tables on a 5 x 3 play area, three sea
// object templates, the hint marker, the sound holder and probes standing in for the panels and the ad
// bridge, so that each test sees exactly which calls the controller makes.
#include "level/HOGGameController.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "platform/TextMesh.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reef::test {

/// Records the calls the controller makes on panels, the menu manager and the ad bridge.
class LevelProbe : public BehaviourOf<LevelProbe> {
public:
    static constexpr std::string_view typeName = "LevelProbe";
    static std::vector<std::string> calls;
    static std::vector<MessageEntry> messages() {
        return {message<&LevelProbe::ShowMenu>("ShowMenu"),
                message<&LevelProbe::ShowBanner>("ShowBanner"),
                message<&LevelProbe::HideBanner>("HideBanner"),
                message<&LevelProbe::StartCMSAction>("StartCMSAction"),
                message<&LevelProbe::PlayStarsCoroutine>("PlayStarsCoroutine"),
                message<&LevelProbe::ShowWindow>("ShowWindow"),
                message<&LevelProbe::showWindow>("showWindow")};
    }
    void ShowMenu(SceneObject* menu) {
        if (menu)
            menu->setActive(true);
        note("ShowMenu " + std::string(menu ? menu->name : "none"));
    }
    void ShowBanner(std::string action) { note("ShowBanner " + action); }
    void HideBanner() { note("HideBanner"); }
    void StartCMSAction(std::string action) { note("StartCMSAction " + action); }
    void PlayStarsCoroutine(int stars) { note("PlayStarsCoroutine " + std::to_string(stars)); }
    void ShowWindow(int mode) { note("ShowWindow " + std::to_string(mode)); }
    void showWindow(int world) { note("showWindow " + std::to_string(world)); }

private:
    void note(const std::string& what) { calls.push_back(object().name + "." + what); }
};

/// What a fixture level looks like.
struct LevelOptions {
    int world = 1;
    int level = 1;
    int coins = 2000;
    bool showIconsOnTop = false;
    bool withEdges = true;
    float questSeconds = 1;
    float areaWidth = 5;
    float areaHeight = 3;
    std::vector<std::string> templates{"Crab", "Fish", "Shell"};
    nlohmann::json controllerFields = nlohmann::json::object(); ///< Written over the controller's fields.
};

/// A level built for one test or one case of a table: `LevelRig rig; rig.startLevel({.level = 4});`.
class LevelRig {
public:
    TestWorld w;
    HOGGameController* gc = nullptr;

    /// Builds and starts the level; the controller's set-up and the placing run in the first frame.
    void startLevel(const LevelOptions& o = {});
    /// Steps past the task window so that the clock runs.
    void skipTask(const LevelOptions& o = {}) { w.step(static_cast<int>(o.questSeconds / 0.02f) + 2); }

    SceneObject& edgeTop() { return w.at("GCIcons/PlayArea/edgeTop"); }
    std::vector<SceneObject*> hiddenCopies();
    std::vector<SceneObject*> decoys();
    std::string text(const std::string& path) { return w.at(path).get<Text>()->text; }
    std::string caption() { return w.at("TopBar/Base/FindObjectText").get<TextMesh>()->text; }
    bool hintInteractable() { return w.at("Canvas/HUD/HintButton").get<Button>()->interactable; }
    /// Presses an object and runs the frame in which the press lands.
    void press(SceneObject* o) {
        w.engine().pressObject(o);
        w.step();
    }
    static std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        out.swap(LevelProbe::calls);
        return out;
    }
};

} // namespace reef::test
