#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The player's coins on a page's UI text, kept equal to the shared total: a rewarded video paying while
/// the page is up shows at once, with the text's pulse.
class CoinBalance : public BehaviourOf<CoinBalance> {
public:
    static constexpr std::string_view typeName = "CoinBalance";

    /// The total written last (-1 before the first frame).
    int shown = -1;

    void reflect(Reflector& r) override { r("shown", shown); }
    static std::vector<MessageEntry> messages() { return {}; }

    /// Every frame: rewrites the text when the total changed; a change after the first also pulses it.
    void update() override;
};

} // namespace reef
