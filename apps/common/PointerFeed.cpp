/*
 * Filters mouse and finger events so that the engine gets matched presses: a down is passed on
 * only when nothing held conflicts with it, and a move or an up only for a press that was taken.
 * Mouse buttons and fingers keep separate state. Mouse events record their position even when they
 * are otherwise ignored, since the wheel acts at the last one.
 */
#include "PointerFeed.hpp"

namespace reef {

namespace {

/// The engine's button number of a pan button.
int panNumber(PointerFeed::Button b) {
    return b == PointerFeed::Button::Right ? 1 : 2;
}

} // namespace

void PointerFeed::buttonDown(InputState& in, Button b, Vec2 pos) {
    last = pos;
    if (b == Button::Left) {
        // A left press dropped here leaves held false, so its later release is dropped too.
        if (held || panButton >= 0)
            return;
        held = true;
        in.pointerDown(pos);
    } else if (!held && panButton < 0) {
        panButton = panNumber(b);
        in.pointerDown(pos, panButton);
    }
}

void PointerFeed::mouseMove(InputState& in, Vec2 pos) {
    last = pos;
    if (held || panButton >= 0)
        in.pointerMove(pos);
}

void PointerFeed::buttonUp(InputState& in, Button b, Vec2 pos) {
    last = pos;
    if (b == Button::Left) {
        if (!held)
            return;
        held = false;
        in.pointerUp(pos);
    } else if (panButton >= 0 && panButton == panNumber(b)) {
        // Only the button that began the pan ends it: while right (1) is held, releasing middle
        // (2) changes nothing.
        in.pointerUp(pos, panButton);
        panButton = -1;
    }
}

void PointerFeed::wheel(InputState& in, float steps) {
    if (steps != 0)
        in.wheel(last, steps);
}

int PointerFeed::slotOf(int id) const {
    // The flag is tested as well as the id, because a lifted finger's id stays in its slot.
    for (int i = 0; i < maxFingers; ++i)
        if (fingerDownAt[i] && fingers[i] == id)
            return i;
    return -1;
}

void PointerFeed::fingerDown(InputState& in, int id, Vec2 pos) {
    if (slotOf(id) >= 0)
        return;
    for (int i = 0; i < maxFingers; ++i)
        if (!fingerDownAt[i]) {
            fingerDownAt[i] = true;
            fingers[i] = id;
            in.touchDown(id, pos);
            return;
        }
}

void PointerFeed::fingerMove(InputState& in, int id, Vec2 pos) {
    if (slotOf(id) >= 0)
        in.touchMove(id, pos);
}

void PointerFeed::fingerUp(InputState& in, int id, Vec2 pos) {
    const int slot = slotOf(id);
    if (slot < 0)
        return;
    fingerDownAt[slot] = false;
    in.touchUp(id, pos);
}

} // namespace reef
