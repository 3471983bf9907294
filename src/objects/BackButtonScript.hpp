#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The linear start button: a press on the object named "ButtonStartLinear" stores world 1, level 1.
class BackButtonScript : public BehaviourOf<BackButtonScript> {
public:
    static constexpr std::string_view typeName = "BackButtonScript";
    static constexpr std::string_view linearStartName = "ButtonStartLinear";

    static std::vector<MessageEntry> messages() { return {}; }
    void onPress() override;
};

} // namespace reef
