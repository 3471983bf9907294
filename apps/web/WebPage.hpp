#pragma once
#include "Atlas.hpp"
#include "BrowserStorage.hpp"
#include "CanvasPainter.hpp"
#include "FrameBuilder.hpp"
#include "SoundBank.hpp"
#include "StandInHost.hpp"
#include "TextMetrics.hpp"
#include "TextPrefsStore.hpp"
#include "WebApp.hpp"
#include "WebSound.hpp"

#include "game/Driver.hpp"

#include <memory>
#include <string>

namespace reef::web {

/// The game in the page: boots it on the browser's storage, runs a frame per animation frame with the
/// engine's fixed step, and takes the page's input, size and visibility. The driver works on this same game.
class WebPage {
public:
    /// The local-storage key of the player's store.
    static constexpr const char* storeKey = "reefhunt.prefs";
    /// The back key's code, as the game reads it.
    static constexpr int backKey = 27;

    WebPage();

    /// Boots the shipped data at `width` x `height` pixels; false with `error` set when the data is bad.
    /// `notice` is set to one line when the stored progress was damaged.
    bool start(int width, int height, std::uint32_t seed, std::string& error, std::string& notice);
    /// One animation frame at `nowMs` (milliseconds on the page's clock): a game step, then the drawing.
    void frame(double nowMs);
    /// A pointer going down (0), moving (1), up (2) or cancelled (3) at canvas pixels from the top-left.
    void pointer(int phase, float x, float y);
    /// The back key (Escape or the phone's back button) going down or up.
    void backKeyEvent(bool down);
    /// The canvas's backing store changed to `width` x `height` pixels.
    void resize(int width, int height);
    /// The page was hidden (true) or shown again: hidden pauses the game and saves the progress.
    void visibility(bool hidden);
    /// Keeps the loop from stepping the game (tests that script every frame); it still draws.
    void hold(bool on) { held = on; }
    /// One driver command line, answered as the headless driver answers it.
    std::string drive(const std::string& line);
    /// The draw list of the game's frame as it is now, as JSON text (the desktop's dump form).
    std::string drawList();

private:
    Engine* engine();

    draw::Atlas atlas;
    draw::TextMetrics metrics;
    std::unique_ptr<draw::FrameBuilder> builder;
    std::unique_ptr<CanvasPainter> painter;
    BrowserStorage storage;
    std::unique_ptr<TextPrefsStore> store;
    StandInHost host;
    WebApp app;
    Driver driver;
    SoundBank bank;
    WebSound sound;
    Engine* lastEngine = nullptr;
    double lastMs = -1;
    bool hidden = false;
    bool held = false;
    bool pressing = false;
    int width = 1, height = 1;
};

} // namespace reef::web
