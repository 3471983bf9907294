#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The notice that congratulates the player on entering the next world (or finishing the last) and leads
/// to that world's level picker or to the main menu.
class NextWorldScript : public BehaviourOf<NextWorldScript> {
public:
    static constexpr std::string_view typeName = "NextWorldScript";
    /// Opens the window for a world number.
    static constexpr std::string_view showWindowMessage = "ShowWindow";
    /// The window's opening clip.
    static constexpr std::string_view openClip = "PopUpNextWorldIn";

    /// Text of the message.
    ObjectRef text;
    /// The confirming button.
    ObjectRef buttonOk;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Fills and opens the window: 1 entered world 2, 2 entered world 3, 3 all worlds done.
    void ShowWindow(int mode);
    /// Returns to the main menu on the level picker of world `world + 1`.
    void ShowLevelPicker(int world);
    /// Loads the main menu.
    void ShowMainMenu();
};

} // namespace reef
