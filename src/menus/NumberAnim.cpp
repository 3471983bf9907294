/*
 * Counts a number up on the object's Text. animateNumber only resets the state; fixedUpdate then
 * advances and redraws it until the end value is written exactly.
 */
#include "menus/NumberAnim.hpp"

#include "platform/Engine.hpp"
#include "platform/Text.hpp"

#include <cmath>
#include <cstdio>

namespace reef {

void NumberAnim::reflect(Reflector& r) {
    r("timer", timer);
    r("start", start);
    r("endNumber", endNumber);
    r("currNumber", currNumber);
    r("speed", speed);
    r("text", text);
}

std::vector<MessageEntry> NumberAnim::messages() {
    return {message<&NumberAnim::animateNumber>("animateNumber")};
}

std::string NumberAnim::wholeNumber(float value) {
    // Rounding beforehand makes 2.5 read "3"; "%.0f" alone would normally give "2".
    const double rounded = std::round(static_cast<double>(value));
    char buf[48];
    // Rounding a small negative value to zero still reads "0", never "-0".
    std::snprintf(buf, sizeof buf, "%.0f", rounded == 0.0 ? 0.0 : rounded);
    return buf;
}

std::string NumberAnim::generalNumber(float value) {
    if (value == 0.0f)
        return "0";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

void NumberAnim::show(const std::string& number) {
    if (auto* label = object().get<Text>())
        label->text = number + " " + text;
}

void NumberAnim::awake() {
    show(generalNumber(currNumber));
}

void NumberAnim::animateNumber(int i) {
    timer = 0;
    endNumber = i;
    currNumber = 0;
    start = true;
}

void NumberAnim::fixedUpdate() {
    if (!start)
        return;
    // With steps of 0.25 s, speed 1 and end 10, the value runs 2.5, 5, 7.5, 10, and the fifth step
    // stops the count. An end of zero or below is shown on the first step.
    if (currNumber < static_cast<float>(endNumber)) {
        timer += engine().time().fixedDeltaTime * speed;
        currNumber = timer * static_cast<float>(endNumber);
    } else {
        currNumber = static_cast<float>(endNumber);
        start = false;
    }
    show(wholeNumber(currNumber));
}

} // namespace reef
