#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The notice shown after a world's last level when the player has not earned the next world; it leads
/// back to that world's level picker.
class TryAgainScript : public BehaviourOf<TryAgainScript> {
public:
    static constexpr std::string_view typeName = "TryAgainScript";
    /// Opens the window for a world number (spelt with a small s, unlike the next-world window's).
    static constexpr std::string_view showWindowMessage = "showWindow";
    /// The window's opening clip.
    static constexpr std::string_view openClip = "PopUpNextWorldIn";

    /// Text of the message.
    ObjectRef text;
    /// The confirming button.
    ObjectRef buttonOk;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Fills and opens the window for world `world` (1 to 3).
    void showWindow(int world);
    /// Returns to the main menu on the level picker of world `world` itself.
    void ShowLevelPicker(int world);
};

} // namespace reef
