#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// Walks the colour of the own text mesh and sprite through a list, blending towards the current entry.
class HOGAnimateColors : public BehaviourOf<HOGAnimateColors> {
public:
    static constexpr std::string_view typeName = "HOGAnimateColors";

    std::vector<Color> colorList; ///< Colours to walk through.
    int colorIndex = 0;           ///< Index of the colour blended towards.
    float changeTime = 1;         ///< Seconds between two steps of the index; 0 or less holds it.
    float changeTimeCount = 0;    ///< Seconds to the next step.
    float changeSpeed = 1;        ///< Blend rate towards the target, per second.
    bool isPaused = false;        ///< Holds the first colour while true.
    bool isLooping = true;        ///< Whether the index wraps from the last entry back to 0.

    void reflect(Reflector& r) override {
        r("colorList", colorList);
        r("colorIndex", colorIndex);
        r("changeTime", changeTime);
        r("changeTimeCount", changeTimeCount);
        r("changeSpeed", changeSpeed);
        r("isPaused", isPaused);
        r("isLooping", isLooping);
    }
    static std::vector<MessageEntry> messages() { return {message<&HOGAnimateColors::SetColor>("SetColor")}; }

    void start() override;
    void update() override;

    /// Shows the first colour of the list on the text mesh and the sprite.
    void SetColor();

private:
    Color colorAt(int index) const;
};

} // namespace reef
