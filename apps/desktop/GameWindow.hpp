#pragma once
// A window on the screen with its renderer and the game's drawing, for playing and for showing replays.
#include "Glyphs.hpp"
#include "SceneDrawer.hpp"

#include <SDL.h>

#include <memory>
#include <string>

namespace reef::desktop {

class GameWindow {
public:
    /// How opening went.
    enum class Opened { Yes, NoDisplay, Failed };

    ~GameWindow();
    /// Starts SDL's video, opens a resizable window of `width` x `height` points with a renderer
    /// (accelerated and in step with the display, else software) and the drawing. NoDisplay (and `error`
    /// set) when no display can show it, Failed when something else is missing.
    Opened open(const char* title, int width, int height, std::string& error);

    SDL_Window* window() const { return win; }
    SDL_Renderer* renderer() const { return ren; }
    SceneDrawer& drawer() { return *sceneDrawer; }

private:
    bool sdl = false;
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    std::unique_ptr<Glyphs> glyphs;
    std::unique_ptr<SceneDrawer> sceneDrawer;
};

} // namespace reef::desktop
