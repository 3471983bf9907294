/*
 * Turns window events into the engine's pointer and key input, one event per call. Pointer
 * positions are first rescaled and flipped by toScreen, then passed through the one PointerFeed
 * kept between calls. Only a quit event returns false; events with no case here are ignored and
 * return true.
 */
#include "Input.hpp"

#include <algorithm>
#include <optional>

namespace reef::desktop {

namespace {

/// The mouse buttons the game takes.
std::optional<PointerFeed::Button> button(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return PointerFeed::Button::Left;
    case SDL_BUTTON_MIDDLE:
        return PointerFeed::Button::Middle;
    case SDL_BUTTON_RIGHT:
        return PointerFeed::Button::Right;
    default:
        // Other buttons come back empty, so both their press and their release are dropped.
        return std::nullopt;
    }
}

} // namespace

bool InputFeed::handle(const SDL_Event& ev, Engine& e, int outW, int outH, int winW, int winH) {
    // Window points from the top-left to pixels from the bottom-left, as the engine counts them.
    auto toScreen = [&](int x, int y) {
        // An 800 x 600 window drawing 1600 x 1200 pixels maps point (100, 50) to (200, 1100). The
        // max keeps a zero-sized window from dividing by zero.
        float kx = static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
        float ky = static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
        return Vec2{static_cast<float>(x) * kx, static_cast<float>(outH) - static_cast<float>(y) * ky};
    };
    switch (ev.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (auto b = button(ev.button.button))
            pointers.buttonDown(e.input(), *b, toScreen(ev.button.x, ev.button.y));
        break;
    case SDL_MOUSEMOTION:
        pointers.mouseMove(e.input(), toScreen(ev.motion.x, ev.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (auto b = button(ev.button.button))
            pointers.buttonUp(e.input(), *b, toScreen(ev.button.x, ev.button.y));
        break;
    case SDL_MOUSEWHEEL:
        // Wheel steps away from the player zoom in, whichever way the system scrolls.
        pointers.wheel(
            e.input(),
            static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y));
        break;
    case SDL_KEYDOWN:
        // A held key sends repeated down events; only the first counts as a press. Both keys share
        // code 27.
        if ((ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) && !ev.key.repeat)
            e.input().pressKey(27);
        break;
    case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
            e.input().releaseKey(27);
        break;
    default:
        break;
    }
    return true;
}

} // namespace reef::desktop
