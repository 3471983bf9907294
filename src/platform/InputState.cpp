#include "platform/InputState.hpp"

namespace reef {

std::vector<InputState::Event> InputState::beginFrame() {
    std::vector<Event> out;
    beginFrame(out);
    return out;
}

void InputState::beginFrame(std::vector<Event>& out) {
    if (!downNow.empty())
        downNow.clear();
    if (!upNow.empty())
        upNow.clear();
    for (int i = 0; i < 3; ++i)
        buttonsDown[i] = buttonsUp[i] = false;
    out.clear();
    out.swap(events);
}

void InputState::apply(const Event& e) {
    switch (e.kind) {
    case Kind::KeyDown:
        if (!held.count(e.code))
            downNow.insert(e.code);
        held.insert(e.code);
        break;
    case Kind::KeyUp:
        held.erase(e.code);
        upNow.insert(e.code);
        break;
    case Kind::PointerDown:
        pointer = e.pos;
        if (e.code >= 0 && e.code < 3) {
            buttons[e.code] = true;
            buttonsDown[e.code] = true;
        }
        touches.assign(1, Touch{});
        touches[0].position = touches[0].rawPosition = e.pos;
        touches[0].tapCount = 1;
        break;
    case Kind::PointerMove:
        if (!touches.empty()) {
            touches[0].deltaPosition = e.pos - pointer;
            touches[0].position = touches[0].rawPosition = e.pos;
            touches[0].phase = 1;
        }
        pointer = e.pos;
        break;
    case Kind::PointerUp:
        pointer = e.pos;
        if (e.code >= 0 && e.code < 3) {
            buttons[e.code] = false;
            buttonsUp[e.code] = true;
        }
        touches.clear();
        break;
    }
}

} // namespace reef
