#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// A number on the object's UI text that counts up from 0, linearly over about 1 / speed seconds of
/// fixed steps, followed by one blank and a suffix.
class NumberAnim : public BehaviourOf<NumberAnim> {
public:
    static constexpr std::string_view typeName = "NumberAnim";

    /// Progress of the count: 0 at its start, 1 when the end is reached at speed 1.
    float timer = 0;
    /// True while a count runs.
    bool start = false;
    /// The value counted up to.
    int endNumber = 0;
    /// The value shown.
    float currNumber = 0;
    /// Count speed; 1 takes one second.
    float speed = 1.0f;
    /// Suffix written after the number and one blank.
    std::string text;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Creation: shows the current number (0 before any count) and the suffix.
    void awake() override;
    /// One step of a running count.
    void fixedUpdate() override;

    /// Starts a count from 0 to `i`.
    void animateNumber(int i);

    /// `value` written as a whole number, rounded half away from zero ("0" pattern).
    static std::string wholeNumber(float value);
    /// `value` in the general number format: up to 7 significant digits, no trailing zeros.
    static std::string generalNumber(float value);

private:
    void show(const std::string& number);
};

} // namespace reef
