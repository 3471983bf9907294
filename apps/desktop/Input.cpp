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
        if (ev.button.button == SDL_BUTTON_LEFT) {
            held = true;
            e.input().pointerDown(toScreen(ev.button.x, ev.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (held)
            e.input().pointerMove(toScreen(ev.motion.x, ev.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && held) {
            held = false;
            e.input().pointerUp(toScreen(ev.button.x, ev.button.y));
        }
        break;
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
