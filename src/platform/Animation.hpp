#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"
#include "platform/TypeInfo.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// Clip-based animation: named clips, a default clip, play by name. A playing clip is only its clip
/// and start time; its pose is evaluated where it is drawn.
class Animation final : public Reflected<Animation> {
public:
    static constexpr std::string_view typeName = "Animation";
    /// Operation that plays the default clip from its start: scene data binds a control's click to it.
    static constexpr std::string_view playMessage = "Play";
    std::vector<ClipRef> clips;
    ClipRef clip = nullptr; ///< The default clip.
    bool playAutomatically = false;
    ClipRef current =
        nullptr; ///< The clip playing (or last played); set by play() and stop(), which tell presses.
    double startTime = 0; ///< Game time at which `current` started.

    void reflect(Reflector& r) override {
        r("clips", clips);
        r("clip", clip);
        r("playAutomatically", playAutomatically);
        r("current", current);
    }
    void onEnable() override;
    /// The operations by name: `playMessage`.
    static std::vector<MessageEntry> messages();

    /// Plays the default clip from its start; false without one.
    bool play();
    /// Plays the clip called `name` from its start; false when the component has no such clip.
    bool play(std::string_view name);
    /// Stops whatever plays.
    void stop();
    /// True while some clip plays (until its length has run out; always while a looping clip plays).
    bool isPlaying() const;
    /// True while the clip called `name` plays.
    bool isPlaying(std::string_view name) const;
    /// The clip called `name` (the default clip also counts), or nullptr.
    ClipRef getClip(std::string_view name) const;
    /// Seconds since the current clip started.
    float playTime() const;
};

/// One parameter of a state-machine animator.
struct AnimatorParameter {
    std::string name;
    bool value = false;
    bool trigger = false;
    void reflect(Reflector& r) {
        r("name", name);
        r("value", value);
        r("trigger", trigger);
    }
};

/// One state of an animator: entered when `parameter` becomes `value`; it plays `clip`.
struct AnimatorState {
    std::string parameter;
    bool value = true;
    ClipRef clip = nullptr;
    void reflect(Reflector& r) {
        r("parameter", parameter);
        r("value", value);
        r("clip", clip);
    }
};

/// A state-machine animator with bool parameters and triggers.
class Animator final : public Reflected<Animator> {
public:
    static constexpr std::string_view typeName = "Animator";
    RecordList<AnimatorParameter> parameters;
    RecordList<AnimatorState> states;
    ClipRef current = nullptr; ///< The clip of the state entered last.
    double startTime = 0;

    void reflect(Reflector& r) override {
        r("parameters", parameters);
        r("states", states);
        r("current", current);
    }
    /// Sets a bool parameter (made if missing); enters the state it leads to.
    void setBool(std::string_view name, bool value);
    /// The value of a bool parameter (false when missing).
    bool getBool(std::string_view name) const;
    /// Fires a trigger; a state waiting for it is entered and the trigger used up.
    void setTrigger(std::string_view name);
    /// Clears a trigger that no state has used.
    void resetTrigger(std::string_view name);

private:
    AnimatorParameter& param(std::string_view name);
    bool enter(std::string_view name, bool value);
};

} // namespace reef
