/*
 * Keeps CurrentMenu on the panel in view and moves it along as panels change. awake() has to
 * settle that reference and switch off the disabledObjects panels before start() opens the current
 * one through ShowMenu. Full panels open by the flag that Menu wraps, while secondary panels are
 * driven straight through their Animator and remembered apart in openObject, so neither group
 * closes the other. The sound and music switches hold no state here: their values live in
 * GeneralSettings and are only mirrored as pictures.
 */
#include "menus/MenuManager.hpp"

#include "bridges/TavorindCMS.hpp"
#include "menus/Menu.hpp"
#include "menus/WorldChange.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

namespace reef {

namespace {

Menu* menuOn(const ObjectRef& ref) {
    SceneObject* holder = ref.get();
    return holder ? holder->get<Menu>() : nullptr;
}

Animator* animatorOn(const ObjectRef& ref) {
    SceneObject* holder = ref.get();
    return holder ? holder->get<Animator>() : nullptr;
}

/// Shows `pictures[index]` on the switch's image; an index without a picture leaves the image as it is.
void showPicture(const ObjectRef& button, const std::vector<SpriteRef>& pictures, int index,
                 std::string_view what) {
    SceneObject* holder = button.get();
    Image* image = holder ? holder->get<Image>() : nullptr;
    if (!image)
        return;
    // The range is tested before the cast to an unsigned index, where -1 would turn into a huge
    // number. With two pictures, 0 and 1 pass, while 2 is logged and the old sprite stays.
    if (index < 0 || index >= static_cast<int>(pictures.size())) {
        Log::write("MenuManager: no " + std::string(what) + " picture for switch value " +
                   std::to_string(index));
        return;
    }
    image->sprite = pictures[static_cast<std::size_t>(index)];
}

GeneralSettings* settingsHolder(Engine& engine) {
    return engine.find<GeneralSettings>(GeneralSettings::objectName);
}

} // namespace

void MenuManager::reflect(Reflector& r) {
    r("CurrentMenu", CurrentMenu);
    r("disabledObjects", disabledObjects);
    r("MusicButtons", MusicButtons);
    r("SoundButtons", SoundButtons);
    r("Sound", Sound);
    r("Music", Music);
    r("openObject", openObject);
    r("menuAnimator", menuAnimator);
}

std::vector<MessageEntry> MenuManager::messages() {
    using M = MenuManager;
    // CloseMenu, PlayOpenAnimation and PlayStopAnimation are overloaded, so the casts pick the
    // SceneObject versions for messages; the Menu and Animator versions are for direct calls.
    return {
        message<&M::ShowMenu>(showMenuMessage),
        message<static_cast<void (M::*)(SceneObject*)>(&M::CloseMenu)>("CloseMenu"),
        message<&M::EnableObject>("EnableObject"),
        message<&M::DisableObject>("DisableObject"),
        message<&M::PlayAnimation>("PlayAnimation"),
        message<static_cast<void (M::*)(SceneObject*)>(&M::PlayOpenAnimation)>("PlayOpenAnimation"),
        message<static_cast<void (M::*)(SceneObject*)>(&M::PlayStopAnimation)>("PlayStopAnimation"),
        message<&M::ShowMenuMapBottom>("ShowMenuMapBottom"),
        message<&M::ShowMenuStory>("ShowMenuStory"),
        message<&M::LoadScene>("LoadScene"),
        message<&M::LoadSceneAsync>("LoadSceneAsync"),
        message<&M::PlayClickSound>("PlayClickSound"),
        message<&M::ToggleMusic>("ToggleMusic"),
        message<&M::ToggleSound>("ToggleSound"),
        message<&M::HideBanner>("HideBanner"),
    };
}

void MenuManager::awake() {
    // Zero means that no picker was requested. With 2, CurrentMenu and slot 0 trade places and
    // shownWorld becomes 2. The swap must precede the loop below, which then hides the former
    // starting page instead of the picker.
    if (GeneralSettings::loadLevelPicker != 0) {
        if (disabledObjects.empty()) {
            Log::write("MenuManager: " + object().path() + " has no level picker in disabledObjects[0]");
        } else {
            // The picker opens instead of the starting page, which is hidden in its place.
            const ObjectRef former = CurrentMenu;
            CurrentMenu = disabledObjects[0];
            disabledObjects[0] = former;
            WorldChange::shownWorld = GeneralSettings::loadLevelPicker;
        }
    }
    for (const ObjectRef& hidden : disabledObjects)
        if (SceneObject* panel = hidden.get())
            panel->setActive(false);
    showSwitchPictures();
}

void MenuManager::start() {
    // The current panel is handed to ShowMenu as its own successor: its flag is cleared, then set
    // again, so it ends open. An unset reference is only logged.
    ShowMenu(CurrentMenu.get());
}

Menu* MenuManager::currentMenu() const {
    return menuOn(CurrentMenu);
}

void MenuManager::ShowMenu(SceneObject* menu) {
    if (!menu) {
        Log::write("MenuManager: ShowMenu without a panel");
        return;
    }
    // Closing comes first so that showing the panel that is already current still leaves it open.
    // The old panel only has its flag cleared; its object stays active.
    if (Menu* current = currentMenu())
        current->setIsOpen(false);
    menu->setActive(true);
    CurrentMenu = ObjectRef(menu);
    if (Menu* next = menu->get<Menu>())
        next->setIsOpen(true);
}

void MenuManager::CloseMenu(Menu* menu) {
    if (menu)
        menu->setIsOpen(false);
}

void MenuManager::CloseMenu(SceneObject* menu) {
    CloseMenu(menu ? menu->get<Menu>() : nullptr);
}

void MenuManager::EnableObject(SceneObject* target) {
    if (target && !target->activeSelf())
        target->setActive(true);
}

void MenuManager::DisableObject(SceneObject* target) {
    if (target && target->activeSelf())
        target->setActive(false);
}

void MenuManager::PlayAnimation(std::string stateName) {
    if (Animator* animator = animatorOn(menuAnimator))
        animator->setTrigger(stateName);
}

void MenuManager::PlayOpenAnimation(Animator* animator) {
    if (!animator)
        return;
    SceneObject& holder = animator->object();
    if (!holder.activeSelf())
        holder.setActive(true);
    // Only openObject decides whether this is a second open; the animator's own flag is not read.
    if (openObject.get() == &holder) {
        // A second open of the same panel closes it.
        PlayStopAnimation(animator);
        return;
    }
    // When A is open and B is requested, A's flag is cleared and openObject emptied, then B's flag
    // is set and B remembered. openObject has to be assigned last because PlayStopAnimation resets
    // it.
    if (Animator* previous = animatorOn(openObject))
        PlayStopAnimation(previous);
    animator->setBool(Menu::isOpenParameter, true);
    openObject = ObjectRef(&holder);
}

void MenuManager::PlayOpenAnimation(SceneObject* holder) {
    PlayOpenAnimation(holder ? holder->get<Animator>() : nullptr);
}

// The remembered panel is dropped even for a null animator, so the next PlayOpenAnimation opens
// its panel rather than toggling it.
void MenuManager::PlayStopAnimation(Animator* animator) {
    openObject = ObjectRef();
    if (animator)
        animator->setBool(Menu::isOpenParameter, false);
}

void MenuManager::PlayStopAnimation(SceneObject* holder) {
    PlayStopAnimation(holder ? holder->get<Animator>() : nullptr);
}

void MenuManager::ShowMenuMapBottom() {
    // Slot 9 needs at least 10 entries, and the size is tested first so that the slot is not read
    // beyond the end of the vector.
    if (disabledObjects.size() < 10 || !disabledObjects[9]) {
        Log::write("MenuManager: " + object().path() + " has no panel in disabledObjects[9]");
        return;
    }
    // Unlike ShowMenu, this switches the old object off without clearing its flag. Doing so before
    // the activation keeps the panel visible if slot 9 is already current.
    if (SceneObject* current = CurrentMenu.get())
        current->setActive(false);
    SceneObject* panel = disabledObjects[9].get();
    panel->setActive(true);
    CurrentMenu = disabledObjects[9];
    if (Menu* menu = panel->get<Menu>())
        menu->setIsOpen(true);
}

void MenuManager::ShowMenuStory() {
    if (disabledObjects.size() < 11 || !disabledObjects[10]) {
        Log::write("MenuManager: " + object().path() + " has no panel in disabledObjects[10]");
        return;
    }
    if (Menu* current = currentMenu())
        current->setIsOpen(false);
    // No flag is set here, but the panel still becomes CurrentMenu, so a later ShowMenu will close
    // its Menu if it carries one.
    disabledObjects[10]->setActive(true);
    CurrentMenu = disabledObjects[10];
}

void MenuManager::checkedLoad(const std::string& levelName) {
    if (levelName.empty()) {
        Log::write(missingSceneLine);
        return;
    }
    // The result of loadScene is the only sign of a failed load, so it is turned into a log line
    // here for both public load methods.
    if (!engine().loadScene(levelName))
        Log::write(std::string(failedSceneLine) + "'" + levelName + "' is not in the build list");
}

void MenuManager::LoadScene(std::string levelName) {
    checkedLoad(levelName);
}

void MenuManager::LoadSceneAsync(std::string levelName) {
    // Scenes are small enough that a background load is the ordinary next-frame load.
    checkedLoad(levelName);
}

void MenuManager::PlayClickSound() {
    SoundManagerScript::playClickSound();
}

void MenuManager::ToggleMusic() {
    GeneralSettings* settings = settingsHolder(engine());
    if (!settings) {
        Log::write("MenuManager: no GeneralSettings to switch the music");
        return;
    }
    // The flip must come before the picture, which is chosen from the new musicOn value. Without
    // the settings object, neither changes.
    settings->ToggleMusic();
    showPicture(Music, MusicButtons, GeneralSettings::musicOn, "music");
}

void MenuManager::ToggleSound() {
    GeneralSettings* settings = settingsHolder(engine());
    if (!settings) {
        Log::write("MenuManager: no GeneralSettings to switch the sound");
        return;
    }
    settings->ToggleSound();
    showPicture(Sound, SoundButtons, GeneralSettings::soundOn, "sound");
}

void MenuManager::HideBanner() {
    if (auto* bridge = engine().find<TavorindCMS>(TavorindCMS::objectName))
        bridge->HideBanner();
}

// Runs from awake(), so both buttons match the switches before the first toggle.
void MenuManager::showSwitchPictures() {
    showPicture(Sound, SoundButtons, GeneralSettings::soundOn, "sound");
    showPicture(Music, MusicButtons, GeneralSettings::musicOn, "music");
}

} // namespace reef
