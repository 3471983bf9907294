#include "Input.hpp"

#include <algorithm>

namespace reef::desktop {

bool InputFeed::handle(const SDL_Event& ev, Engine& e, int outW, int outH, int winW, int winH) {
    // Window points from the top-left to pixels from the bottom-left, as the engine counts them.
    auto toScreen = [&](int x, int y) {
        float kx = static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
        float ky = static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
        return Vec2{static_cast<float>(x) * kx, static_cast<float>(outH) - static_cast<float>(y) * ky};
    };
    switch (ev.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && panButton < 0) {
            held = true;
            e.input().pointerDown(toScreen(ev.button.x, ev.button.y));
        } else if ((ev.button.button == SDL_BUTTON_RIGHT || ev.button.button == SDL_BUTTON_MIDDLE) && !held &&
                   panButton < 0) {
            panButton = ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            e.input().pointerDown(toScreen(ev.button.x, ev.button.y), panButton);
        }
        break;
    case SDL_MOUSEMOTION:
        lastX = ev.motion.x;
        lastY = ev.motion.y;
        if (held || panButton >= 0)
            e.input().pointerMove(toScreen(ev.motion.x, ev.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && held) {
            held = false;
            e.input().pointerUp(toScreen(ev.button.x, ev.button.y));
        } else if (panButton >= 0 &&
                   ev.button.button == (panButton == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE)) {
            e.input().pointerUp(toScreen(ev.button.x, ev.button.y), panButton);
            panButton = -1;
        }
        break;
    case SDL_MOUSEWHEEL: {
        // Wheel steps away from the player zoom in, whichever way the system scrolls.
        const float steps =
            static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
        if (steps != 0)
            e.input().wheel(toScreen(lastX, lastY), steps);
        break;
    }
    case SDL_KEYDOWN:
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
