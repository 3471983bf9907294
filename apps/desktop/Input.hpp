#pragma once
// The window's events as the engine's input: the left mouse button is the finger, the wheel and a right or
// middle drag zoom and pan the level's board, Escape is the back key.
#include "PointerFeed.hpp"
#include "platform/Engine.hpp"

#include <SDL.h>

namespace reef::desktop {

class InputFeed {
public:
    /// Passes one window event on to the engine. The window is `winW` x `winH` points and draws
    /// `outW` x `outH` pixels (they differ on high-density screens). False when the event closes the game.
    bool handle(const SDL_Event& ev, Engine& engine, int outW, int outH, int winW, int winH);

private:
    PointerFeed pointers;
};

} // namespace reef::desktop
