/*
 * Turns a button press into a scene or menu change. A press starts a routine that gives feedback
 * at once, waits out the delay and then picks the action from the scene object's name. The
 * next-level step moves the world and level numbers shared through GeneralSettings and stores them
 * before the routine asks for levelName. The restart, main menu and direct level operations skip
 * the routine and request their scene at once.
 */
#include "objects/HOGbuttonLoadLevel.hpp"

#include "level/HOGGameController.hpp"
#include "menus/MenuManager.hpp"
#include "menus/WorldChange.hpp"
#include "objects/ClickEffect.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"

#include <string>

namespace reef {

void HOGbuttonLoadLevel::reflect(Reflector& r) {
    r("thisTransform", thisTransform);
    r("levelName", levelName);
    r("hardness", hardness);
    r("delay", delay);
    r("soundClick", soundClick);
    r("soundSource", soundSource);
    r("clickEffect", clickEffect);
    r("canvasObject", canvasObject);
    r("levelChooser", levelChooser);
    r("generalSettings", generalSettings);
    r("currentWorld", currentWorld);
    r("currentLevel", currentLevel);
    r("levelsForWorld", levelsForWorld);
}

std::vector<MessageEntry> HOGbuttonLoadLevel::messages() {
    using B = HOGbuttonLoadLevel;
    return {message<&B::PressRoutine>("PressRoutine"), message<&B::ClickEffect>("ClickEffect"),
            message<&B::RestartLevel>("RestartLevel"), message<&B::BackToMain>("BackToMain"),
            message<&B::LoadLevelNow>("LoadLevelNow")};
}

void HOGbuttonLoadLevel::start() {
    thisTransform = ObjectRef(&object());
    generalSettings = ObjectRef(engine().find(GeneralSettings::objectName));
    canvasObject = ObjectRef(engine().find(MenuManager::objectName));
}

void HOGbuttonLoadLevel::onPress() {
    startRoutine(PressRoutine());
}

void HOGbuttonLoadLevel::ClickEffect() {
    // The member function hides the class of the same name, so the class needs its full path here.
    // The own object stands in while thisTransform is not set.
    startRoutine(::reef::ClickEffect::pulse(thisTransform ? thisTransform : ObjectRef(&object())));
}

Routine HOGbuttonLoadLevel::PressRoutine() {
    if (clickEffect)
        ClickEffect();
    if (soundSource)
        if (auto* source = soundSource->get<AudioSource>())
            source->playOneShot(soundClick);
    co_await WaitForSeconds{delay};

    const std::string& name = object().name;
    // This check stands apart from the chain below, so a next button also loads levelName when one
    // is set, after the numbers have moved on.
    if (name == nextButtonName)
        nextLevelAction();

    if (name == startButtonName || name == startLinearButtonName) {
        MenuManager* manager = canvasObject ? canvasObject->get<MenuManager>() : nullptr;
        if (manager)
            manager->ShowMenu(levelChooser.get());
        else
            Log::write("HOGbuttonLoadLevel: " + object().path() + " needs a MenuManager on \"Canvas\"");
    } else if (!levelName.empty()) {
        // At the last level of world 3 the next-level action has already asked for the main menu; the
        // scene loader's rule applies: the last request of a frame wins, so levelName is the one loaded.
        engine().loadScene(levelName);
    }
}

void HOGbuttonLoadLevel::nextLevelAction() {
    currentWorld = GeneralSettings::worldNumber;
    currentLevel = GeneralSettings::levelNumber;

    auto* controller = engine().find<HOGGameController>(HOGGameController::controllerName);
    if (!controller || controller->LEVELS_PER_WORLD.empty()) {
        Log::write(
            "HOGbuttonLoadLevel: ButtonNext needs the level controller on \"GCIcons\" with its level table");
        return;
    }
    // The same world clamp as the level's own parameter lookup.
    int count = static_cast<int>(controller->LEVELS_PER_WORLD.size());
    // Worlds count from 1 and rows from 0, and a world out of range takes the nearest row: with 3
    // rows, world 0 gives row 0, world 2 gives row 1 and world 5 gives row 2.
    int row = currentWorld < 1 ? 0 : (currentWorld > count ? count - 1 : currentWorld - 1);
    levelsForWorld = controller->LEVELS_PER_WORLD[static_cast<std::size_t>(row)];

    // With 10 levels in world 1, level 9 becomes level 10, and level 10 becomes level 1 of world
    // 2.
    if (currentLevel < levelsForWorld) {
        GeneralSettings::levelNumber += 1;
    } else if (currentWorld < worldCount) {
        GeneralSettings::worldNumber += 1;
        GeneralSettings::levelNumber = 1;
    } else {
        Log::write(lastLevelLine);
        engine().loadScene(SceneNames::mainMenu);
    }
    // These lines report the values read on entry, not the advanced ones.
    Log::write("current world : " + std::to_string(currentWorld));
    Log::write("current level : " + std::to_string(currentLevel));
    Log::write("levels for this world : " + std::to_string(levelsForWorld));

    PrefsStore& prefs = engine().prefs();
    prefs.setInt(GeneralSettings::worldKey, GeneralSettings::worldNumber);
    prefs.setInt(GeneralSettings::levelKey, GeneralSettings::levelNumber);
    prefs.save();
}

void HOGbuttonLoadLevel::RestartLevel() {
    engine().loadScene(SceneNames::level);
}

void HOGbuttonLoadLevel::BackToMain() {
    engine().loadScene(SceneNames::mainMenu);
}

void HOGbuttonLoadLevel::LoadLevelNow(int level) {
    // Both numbers are set before the scene is requested. Unlike the next-level action, this
    // writes nothing to the preferences.
    GeneralSettings::levelNumber = level;
    GeneralSettings::worldNumber = WorldChange::shownWorld;
    engine().loadScene(SceneNames::level);
}

} // namespace reef
