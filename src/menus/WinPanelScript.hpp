#pragma once
#include "platform/Assets.hpp"
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"
#include "platform/Routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The win panel: the world and level titles, then the star sequence (opening clip, the points and coins
/// counts, one star after another with sound and sparkle) that ends by making the buttons usable.
class WinPanelScript : public BehaviourOf<WinPanelScript> {
public:
    static constexpr std::string_view typeName = "WinPanelScript";
    /// Plays the stars won (the message's number) into the panel.
    static constexpr std::string_view playStarsMessage = "PlayStarsCoroutine";
    /// Child of each star holding its sparkle.
    static constexpr std::string_view sparkleChild = "WinStarParticle";

    /// Text that receives "Kingdom of " and the world's name.
    ObjectRef worldText;
    /// Text that receives "Level " and the two-digit level number.
    ObjectRef levelText;
    /// Text whose object's NumberAnim counts the coins won.
    ObjectRef coinsText;
    /// Text whose object's NumberAnim counts the points won.
    ObjectRef pointsText;
    /// The stars; each plays its default clip and has a "WinStarParticle" child.
    ObjectRef star1;
    ObjectRef star2;
    ObjectRef star3;
    /// The panel's opening clip; only its length is used.
    ClipRef openAnimation = nullptr;
    /// Buttons made interactable when the sequence ends.
    std::vector<ObjectRef> buttons;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Creation: writes the world and level titles.
    void awake() override;

    /// Starts the star sequence for `number` stars won (0 to 3).
    void PlayStarsCoroutine(int number);
    /// The star sequence itself.
    Routine PlayStars(int number);

    /// "Level " and the level number as at least two digits.
    static std::string levelTitle(int level);
};

} // namespace reef
