#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "progress/SceneNames.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// One button of the level picker. Works out its world and level from scene-object names (its own name
/// ends in the two-digit level, its third ancestor's name in the world's digit), shows a lock or zero to
/// three stars from the world's level states, and starts the level or explains the lock when pressed.
class LevelImageHandler : public BehaviourOf<LevelImageHandler> {
public:
    static constexpr std::string_view typeName = "LevelImageHandler";
    /// The scenes this behaviour opens by name: a pressed open level loads the level scene.
    static constexpr std::string_view scenesLoaded[] = {SceneNames::level};

    // Filled when the button first becomes active.
    std::string levelString;       ///< The last two characters of the own name.
    int level = 0;                 ///< levelString as a number, 1 to 27.
    int world = 0;                 ///< From the third ancestor's name, 1 to 3.
    std::vector<int> levelStates;  ///< Copy of the world's level states as read.
    int currentState = -1;         ///< The state of this level.
    ObjectRef text;                ///< "Button/TextLevel".
    ObjectRef lockLevel;           ///< "Button/LockLevel".
    ObjectRef emptyStars;          ///< "Button/EmptyStars".
    ObjectRef star1, star2, star3; ///< "Star1".."Star3" under the star group.
    ObjectRef button;              ///< "Button", with the UI button.

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Reads names and state, shows them and wires the button.
    void awake() override;

    /// An open level: hides the banner, selects this world and level, clears the picker request and
    /// loads the level scene.
    void StartLevel();
    /// A locked level: opens the locked-world notice when the whole world is still locked.
    void AnimateLock();

    /// The level number read from the end of a name (0 when the last two characters are no number).
    static int levelFromName(std::string_view name);
    /// The world digit at the end of a name (0 when the last character is no digit).
    static int worldFromName(std::string_view name);
};

} // namespace reef
