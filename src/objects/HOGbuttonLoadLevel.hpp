#pragma once
#include "platform/Assets.hpp"
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Routine.hpp"
#include "progress/SceneNames.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// A pressable control that changes scenes or menus. Its scene-object name picks the action: "ButtonNext"
/// advances and stores the selected world and level, "ButtonStart" and "ButtonStartLinear" open the level
/// chooser; any other button loads `levelName` when it is set.
class HOGbuttonLoadLevel : public BehaviourOf<HOGbuttonLoadLevel> {
public:
    static constexpr std::string_view typeName = "HOGbuttonLoadLevel";

    static constexpr std::string_view nextButtonName = "ButtonNext";
    static constexpr std::string_view startButtonName = "ButtonStart";
    static constexpr std::string_view startLinearButtonName = "ButtonStartLinear";
    static constexpr std::string_view lastLevelLine = "KRAAAAAAAAJ POBEDIO SIIIIII!!!!!!!";
    /// The scenes this behaviour opens by name.
    static constexpr std::string_view scenesLoaded[] = {SceneNames::level, SceneNames::mainMenu};
    /// Worlds of the game; the last one has no next world.
    static constexpr int worldCount = 3;

    ObjectRef thisTransform;       ///< The own scene object (taken at start); the click pulse scales it.
    std::string levelName;         ///< Scene loaded at the end of a press; empty: none.
    std::string hardness;          ///< Kept for the scene; nothing reads it.
    float delay = 0.5f;            ///< Seconds between the press and the action.
    AudioRef soundClick = nullptr; ///< Click sound.
    ObjectRef soundSource;         ///< Object whose audio source plays the click.
    bool clickEffect = true;       ///< Whether a press pulses the button.
    ObjectRef canvasObject;    ///< Replaced at start by "Canvas"; its menu manager shows the level chooser.
    ObjectRef levelChooser;    ///< The panel the start buttons show.
    ObjectRef generalSettings; ///< Set at start to "GeneralSettings".

    // Values the press routine read for the next-level action.
    int currentWorld = 0;
    int currentLevel = 0;
    int levelsForWorld = 0;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Takes the own object, "GeneralSettings" and "Canvas".
    void start() override;
    /// The platform's press: starts the press routine.
    void onPress() override;

    /// The press routine: pulse and click at once, the action after `delay` seconds. Screen buttons bind
    /// their click to it, since a UI click is not a press.
    Routine PressRoutine();
    /// Starts the click pulse on the own object.
    void ClickEffect();
    /// Loads the level scene again.
    void RestartLevel();
    /// Loads the main menu.
    void BackToMain();
    /// Selects `level` of the world shown in the carousel and loads the level scene.
    void LoadLevelNow(int level);

private:
    void nextLevelAction();
};

} // namespace reef
