#pragma once
#include "platform/Assets.hpp"
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

class Animator;
class Menu;
class SceneObject;

/// Switches the full-screen panels of a scene from "Canvas": knows the current panel, hides the panels
/// that start hidden, opens a requested level picker instead of the main page, and keeps the sound and
/// music buttons' pictures in step with the switches.
class MenuManager : public BehaviourOf<MenuManager> {
public:
    static constexpr std::string_view typeName = "MenuManager";
    /// The object of each scene that holds the menu manager.
    static constexpr std::string_view objectName = "Canvas";
    /// Shows a panel (the message's object) as the current menu.
    static constexpr std::string_view showMenuMessage = "ShowMenu";
    /// Logged for a scene load without a name.
    static constexpr std::string_view missingSceneLine = "Can't load scene: Level name to set";
    /// Start of the line logged when a scene load fails.
    static constexpr std::string_view failedSceneLine = "Can't load scene: ";

    /// The object of the panel shown now (it carries a Menu).
    ObjectRef CurrentMenu;
    /// Panels hidden at creation. Slot 0 is the level picker; slots 9 and 10 serve ShowMenuMapBottom and
    /// ShowMenuStory.
    std::vector<ObjectRef> disabledObjects;
    /// Music button pictures: [0] off, [1] on.
    std::vector<SpriteRef> MusicButtons;
    /// Sound button pictures: [0] off, [1] on.
    std::vector<SpriteRef> SoundButtons;
    /// The sound switch (its Image shows the picture).
    ObjectRef Sound;
    /// The music switch (its Image shows the picture).
    ObjectRef Music;
    /// The object of the animator last opened by PlayOpenAnimation, or none.
    ObjectRef openObject;
    /// The object of the animator that receives PlayAnimation triggers.
    ObjectRef menuAnimator;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Creation: swaps in a requested level picker, hides the start-hidden panels, sets the switch pictures.
    void awake() override;
    /// Scene start: opens the current panel.
    void start() override;

    /// Closes the current panel and opens `menu`.
    void ShowMenu(SceneObject* menu);
    /// Closes `menu` if there is one.
    void CloseMenu(Menu* menu);
    /// Closes the Menu on `menu` (scene bindings pass the object).
    void CloseMenu(SceneObject* menu);
    /// Activates `target` if it is inactive.
    void EnableObject(SceneObject* target);
    /// Deactivates `target` if it is active.
    void DisableObject(SceneObject* target);
    /// Fires the trigger `stateName` on menuAnimator.
    void PlayAnimation(std::string stateName);
    /// Opens a secondary panel by its animator; opening the open one again closes it.
    void PlayOpenAnimation(Animator* animator);
    /// The same, for the animator on `holder` (scene bindings pass the object).
    void PlayOpenAnimation(SceneObject* holder);
    /// Closes a secondary panel by its animator and forgets the open one.
    void PlayStopAnimation(Animator* animator);
    /// The same, for the animator on `holder`.
    void PlayStopAnimation(SceneObject* holder);
    /// Hides the current panel outright and opens the panel in slot 9.
    void ShowMenuMapBottom();
    /// Closes the current panel and activates the panel in slot 10 without opening it.
    void ShowMenuStory();
    /// Loads a scene by name; an empty name or a failed load is logged and loads nothing.
    void LoadScene(std::string levelName);
    /// Starts loading a scene by name, with the same checks.
    void LoadSceneAsync(std::string levelName);
    /// Plays the click sound.
    void PlayClickSound();
    /// Flips the music switch and updates its picture.
    void ToggleMusic();
    /// Flips the sound switch and updates its picture.
    void ToggleSound();
    /// Hides the banner advert.
    void HideBanner();

    /// The Menu of the current panel, or nullptr.
    Menu* currentMenu() const;

private:
    void checkedLoad(const std::string& levelName);
    void showSwitchPictures();
};

} // namespace reef
