#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// The shop page's behaviour. The shop's rewarded video runs through the main menu popups, so the page's
/// own video control is kept only for the scene's bindings.
class ShopScript : public BehaviourOf<ShopScript> {
public:
    static constexpr std::string_view typeName = "ShopScript";

    static std::vector<MessageEntry> messages();

    /// Kept for the page's bindings; does nothing.
    void WatchVideo();
};

} // namespace reef
