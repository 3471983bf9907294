#pragma once
// The window's events as the engine's input: the left mouse button is the finger, Escape the back key.
#include "platform/Engine.hpp"

#include <SDL.h>

namespace reef::desktop {

class InputFeed {
public:
    /// Passes one window event on to the engine. The window is `winW` x `winH` points and draws
    /// `outW` x `outH` pixels (they differ on high-density screens). False when the event closes the game.
    bool handle(const SDL_Event& ev, Engine& engine, int outW, int outH, int winW, int winH);

private:
    bool held = false;
};

} // namespace reef::desktop
