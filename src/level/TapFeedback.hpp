#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

class HOGGameController;

/// Answers every tap on the board visibly, next to the level controller on its object: the seconds a
/// wrong press cost float up from the tap in red, a find sparkles at the copy and pulses the found counter,
/// the clock pulses with a soft tick each second under `tickBelow`, and a lost star plays a short cue at
/// the star. It only shows; the controller keeps every rule.
class TapFeedback : public BehaviourOf<TapFeedback> {
public:
    static constexpr std::string_view typeName = "TapFeedback";
    /// Sent to the controller's object with the seconds a wrong press has just cost.
    static constexpr std::string_view timeLostMessage = "TimeLost";
    /// Sent to the controller's object with a hidden copy just pressed, after the press was counted.
    static constexpr std::string_view copyFoundMessage = "CopyFound";

    ObjectRef timeLossText; ///< Inactive world text copied for each wrong press; its default clip floats it.
    ObjectRef sparkle;      ///< Inactive world particle effect copied for each find.
    ObjectRef counter;      ///< UI text of the found counter; its default clip is the pulse.
    ObjectRef clock;        ///< UI text of the clock; its default clip is the pulse.
    ObjectRef tick;         ///< Audio source of the clock's tick.
    ObjectRef starCue;      ///< Audio source of a lost star.
    ObjectRef starBurst;    ///< UI particle effect moved onto a star as it is lost.
    float tickBelow = 10;   ///< Seconds left under which the clock ticks.

    int findsSeen = 0;                      ///< Finds the controller had counted at the last find shown.
    bool starsHeld[3] = {true, true, true}; ///< Stars 1 to 3 held when last looked.
    int lastTick = 0; ///< Whole second (rounded up) of the last tick; 0 before the first.

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Every frame: the clock's tick and the cue of a lost star.
    void update() override;
    /// A wrong press cost `seconds`: "-N" floats up from where the pointer went down.
    void TimeLost(float seconds);
    /// A hidden copy was pressed: if the controller counted it, a sparkle there and the counter's pulse.
    void CopyFound(SceneObject* copy);

    /// "-1", "-1.5": the seconds lost as the player reads them.
    static std::string lossText(float seconds);

private:
    HOGGameController* level() const;
    SceneObject* spawn(const ObjectRef& prototype, Vec3 at, float lifetime);
    void loseStar(const ObjectRef& star);
};

} // namespace reef
