#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace reef {

/// Says why the hint control is off when the coins do not reach its price: the price greyed with a lock
/// over it, and a press on the control plays the error sound and shows a short notice. It never buys.
class HintShortOfCoins : public BehaviourOf<HintShortOfCoins> {
public:
    static constexpr std::string_view typeName = "HintShortOfCoins";
    static constexpr std::string_view pressMessage = "Press";

    ObjectRef controller;       ///< The level controller's object, for the price and the attempt's end.
    ObjectRef price;            ///< UI text of the hint's price; greyed while short.
    ObjectRef lock;             ///< Lock picture shown while short.
    ObjectRef catcher;          ///< Button over the hint control that takes presses while short.
    ObjectRef notice;           ///< UI text shown for a while after such a press.
    float noticeSeconds = 1.5f; ///< Seconds the notice stays up.
    Color greyed{0.55f, 0.55f, 0.55f, 1}; ///< Colour of the price while short.

    bool shortOfCoins = false;     ///< True while the coins do not reach the price.
    Color priceColour{1, 1, 1, 1}; ///< The price's own colour, taken at start.

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    void start() override;
    /// Every frame: matches the lock to the coins, the price and whether the attempt still runs.
    void update() override;
    /// A press on the control while short: the error sound and the notice; nothing is charged.
    void Press();

private:
    void show(bool on);
    Routine HideNotice();
    std::uint64_t noticeRoutine = 0;
};

} // namespace reef
