#pragma once
#include "level/BackKeyRoute.hpp"
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The back key of the level scene: presses the control that the topmost panel offers for it (Resume on
/// the pause panel, Menu on the result panels, the pause control while playing), exactly as a tap would.
class LevelBackKey : public BehaviourOf<LevelBackKey> {
public:
    static constexpr std::string_view typeName = "LevelBackKey";

    /// Panels from the topmost down; the first one that is up decides what the key does.
    RecordList<BackKeyRoute> routes;

    void reflect(Reflector& r) override { r("routes", routes); }
    static std::vector<MessageEntry> messages() { return {}; }

    /// Every frame: a back key that went down presses the control of the topmost panel that is up.
    void update() override;
};

} // namespace reef
