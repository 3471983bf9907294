#pragma once
#include "Atlas.hpp"
#include "BrowserStorage.hpp"
#include "FrameBuilder.hpp"
#include "Painter.hpp"
#include "PointerFeed.hpp"
#include "SoundBank.hpp"
#include "StandInHost.hpp"
#include "TextMetrics.hpp"
#include "TextPrefsStore.hpp"
#include "WebApp.hpp"
#include "WebSound.hpp"

#include "game/Driver.hpp"
#include "game/Recorder.hpp"

#include <memory>
#include <sstream>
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
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    /// Boots the shipped data at `width` x `height` pixels; false with `error` set when the data is bad.
    /// `notice` is set to one line when the stored progress was damaged. With `record`, the session is
    /// recorded from its boot (see recording()).
    bool start(int width, int height, std::uint32_t seed, bool record, std::string& error,
               std::string& notice);
    /// One animation frame at `nowMs` (milliseconds on the page's clock): a game step, then the drawing.
    void frame(double nowMs);
    /// A mouse button (`button` as the page numbers them: 0 left, 1 middle, 2 right) going down (phase 0),
    /// the mouse moving (1), a button going up (2) or cancelled (3), at canvas pixels from the top-left.
    void mouse(int phase, int button, float x, float y);
    /// Finger `id` touching (phase 0), moving (1), lifting (2) or cancelled (3) at canvas pixels.
    void finger(int phase, int id, float x, float y);
    /// A turn of the mouse wheel at canvas pixels: positive `steps` away from the player (zoom in).
    void wheel(float x, float y, float steps);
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
    /// The session recorded so far as JSON lines for `reefhunt-sim replay`, ending with the digest of
    /// now; recording goes on. Empty when the page does not record. Call between frames.
    std::string recording();

private:
    Engine* engine();
    /// Canvas pixels from the top-left as window pixels from the bottom-left, as the engine takes them.
    Vec2 windowPoint(const Engine& e, float x, float y) const;

    draw::Atlas atlas;
    draw::TextMetrics metrics;
    std::unique_ptr<draw::FrameBuilder> builder;
    std::unique_ptr<Painter> painter;
    BrowserStorage storage;
    std::unique_ptr<TextPrefsStore> store;
    StandInHost host;
    WebApp app;
    Driver driver;
    /// After the driver: it is finished before the game goes (see the destructor).
    std::ostringstream recordText;
    std::unique_ptr<Recorder> recorder;
    SoundBank bank;
    WebSound sound;
    Engine* lastEngine = nullptr;
    double lastMs = -1;
    bool hidden = false;
    bool held = false;
    PointerFeed pointers;
    int width = 1, height = 1;
};

} // namespace reef::web
