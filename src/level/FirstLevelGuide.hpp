#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

class HOGGameController;

/// Teaches the first level until it is first won: an arrow at the target picture while nothing is found,
/// then, after some seconds of play without a find, a pulse on the hidden copy nearest that picture. The
/// clock and the rules stay as they are.
class FirstLevelGuide : public BehaviourOf<FirstLevelGuide> {
public:
    static constexpr std::string_view typeName = "FirstLevelGuide";
    /// Stored as 1 once the first level has been won with the guide; a progress reset deletes it.
    static constexpr std::string_view doneKey = "FIRST_LEVEL_GUIDE_DONE";

    ObjectRef controller; ///< The level controller's object.
    ObjectRef arrow;      ///< UI arrow with its caption, pointing at the target picture.
    ObjectRef target;     ///< UI picture of the object to find.
    ObjectRef pulse;      ///< World object drawn over the nearest hidden copy.
    float pulseAfter = 8; ///< Seconds of running clock without a find before the pulse shows.

    bool guiding = false; ///< True while this attempt shows the guide or waits for its win.
    float played = 0;     ///< Seconds of running clock so far in this attempt.
    ObjectRef pulsedCopy; ///< The hidden copy the pulse stands on.

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages() { return {}; }

    /// Decides once per attempt whether the guide shows: world 1, level 1, and never won with it.
    void start() override;
    /// Every frame: arrow while nothing is found, the pulse after `pulseAfter`, the stored flag at a win.
    void update() override;

private:
    void hide();
    SceneObject* nearestHiddenCopy(const HOGGameController& level) const;
};

} // namespace reef
