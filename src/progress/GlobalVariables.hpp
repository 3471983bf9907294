#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// A start-up holder of a few old counters: it survives scene loads and moves on to the scene with build
/// index 1 two seconds after it is created.
class GlobalVariables : public BehaviourOf<GlobalVariables> {
public:
    static constexpr std::string_view typeName = "GlobalVariables";
    static constexpr std::string_view hiScoreKey = "HiScore";
    /// Its own scene switch, invoked by name after loadDelay.
    static constexpr std::string_view loadSceneMessage = "LoadScene";
    /// Seconds from creation to the scene switch.
    static constexpr float loadDelay = 2.0f;

    static inline int hiScore = 0;      ///< Loaded from "HiScore" when the store has it.
    static inline int bestScore = 0;    ///< Best score counter.
    static inline int lives = 3;        ///< Lives.
    static inline int startLives = 0;   ///< Copied from lives at creation.
    static inline int currentCount = 0; ///< Counter.
    int adCounter = 0;                  ///< Advert counter of this holder.

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();
    /// The operations invoked by name: its own scene switch.
    static std::vector<SentMessage> messagesSent() { return {sentTo<GlobalVariables>(loadSceneMessage)}; }

    /// Survives scene loads, reads "HiScore", copies the lives and schedules LoadScene.
    void awake() override;
    /// Opens the scene with build index 1.
    void LoadScene();

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
