/*
 * Turns queued device events into the key, button, touch and wheel state that is read during a
 * frame. beginFrame comes first: it wipes the one-frame sets and flags and hands the queue to the
 * caller, who then passes the events to apply in order. Held keys, held buttons, touches and the
 * pointer position carry over from frame to frame.
 */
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
    wheelNow = 0;
    // Emptying out before the swap matters: the queue takes over this buffer, so events left in it
    // would be handed out again next frame.
    out.clear();
    out.swap(events);
}

void InputState::apply(const Event& e) {
    switch (e.kind) {
    case Kind::KeyDown:
        // A repeated down of a key already held does not count as a new press.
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
            // Measured from the old pointer, so it must come before pointer is updated: from (10,
            // 10) to (13, 10) gives (3, 0).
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
    case Kind::TouchDown: {
        // The first finger down is the pointer, as a mouse would be.
        if (touches.empty()) {
            pointer = e.pos;
            buttons[0] = buttonsDown[0] = true;
        }
        Touch t;
        t.fingerId = e.code;
        t.position = t.rawPosition = e.pos;
        t.tapCount = 1;
        touches.push_back(t);
        break;
    }
    case Kind::TouchMove:
        for (std::size_t i = 0; i < touches.size(); ++i)
            if (touches[i].fingerId == e.code) {
                touches[i].deltaPosition = e.pos - touches[i].position;
                touches[i].position = touches[i].rawPosition = e.pos;
                touches[i].phase = 1;
                if (i == 0)
                    pointer = e.pos;
            }
        break;
    case Kind::TouchUp:
        for (std::size_t i = 0; i < touches.size(); ++i)
            if (touches[i].fingerId == e.code) {
                if (i == 0) {
                    pointer = e.pos;
                    buttons[0] = false;
                    buttonsUp[0] = true;
                }
                // Erasing shifts the later fingers down one index, so the loop stops right after
                // it.
                touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        break;
    case Kind::Wheel:
        pointer = e.pos;
        wheelNow += e.amount;
        break;
    }
}

} // namespace reef
