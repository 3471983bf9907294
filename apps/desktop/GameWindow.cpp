/*
 * Brings up SDL video, a window, a renderer, the glyphs and the scene drawer in that order, as
 * each needs the ones before it. Every step records what it made, so the destructor can undo an
 * opening that stopped halfway. drawer() may be used only after open() returned Yes.
 */
#include "GameWindow.hpp"

namespace reef::desktop {

GameWindow::Opened GameWindow::open(const char* title, int width, int height, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return Opened::NoDisplay;
    }
    sdl = true;
    // Without a display SDL falls back to drivers that draw nowhere: a window there would run unseen forever.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        error = std::string("no display (only SDL's ") + driver + " video driver)";
        return Opened::NoDisplay;
    }
    win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                           SDL_WINDOW_RESIZABLE);
    if (!win) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return Opened::NoDisplay;
    }
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!ren)
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        error = std::string("no renderer: ") + SDL_GetError();
        return Opened::Failed;
    }
    glyphs = std::make_unique<Glyphs>();
    if (!glyphs->open(ren, error))
        return Opened::Failed;
    sceneDrawer = std::make_unique<SceneDrawer>(ren, *glyphs);
    sceneDrawer->setBakeBudget(SceneDrawer::playBakeBudget);
    return Opened::Yes;
}

GameWindow::~GameWindow() {
    // The drawer refers to the glyphs, and both hold textures of the renderer, so they go before
    // it.
    sceneDrawer.reset();
    glyphs.reset();
    if (ren)
        SDL_DestroyRenderer(ren);
    if (win)
        SDL_DestroyWindow(win);
    // Last, since the window and renderer belong to SDL's video.
    if (sdl)
        SDL_Quit();
}

} // namespace reef::desktop
