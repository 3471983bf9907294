// The web page's module: the game in a canvas. The page's script (page.js) feeds it the animation frames,
// pointer events, the back key, the canvas size and the page's visibility through these functions.
#include "WebPage.hpp"

#include "platform/Log.hpp"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

std::unique_ptr<reef::web::WebPage> page;
std::string lastAnswer;

// One line under the canvas, for what the player should know (a damaged store).
EM_JS(void, reef_show_notice, (const char* text), {
    if (Module.reefNotice)
        Module.reefNotice(UTF8ToString(text));
});

} // namespace
// clang-format on

extern "C" {

/// Boots the game at the canvas's size in pixels, recording the session when `record` is 1; 0 (and the
/// reason on the console) when it cannot.
EMSCRIPTEN_KEEPALIVE int reef_start(int width, int height, unsigned seed, int record) {
    reef::Log::setEcho(true);
    page = std::make_unique<reef::web::WebPage>();
    std::string error, notice;
    if (!page->start(width, height, seed, record != 0, error, notice)) {
        std::fprintf(stderr, "reefhunt: %s\n", error.c_str());
        page.reset();
        return 0;
    }
    if (!notice.empty())
        reef_show_notice(notice.c_str());
    return 1;
}

/// One animation frame at the page's clock in milliseconds.
EMSCRIPTEN_KEEPALIVE void reef_frame(double nowMs) {
    if (page)
        page->frame(nowMs);
}

/// A pointer event: phase 0 down, 1 move, 2 up, 3 cancelled; `touch` 1 for a finger (`id` its pointer id),
/// 0 for the mouse (`id` its button); canvas pixels from the top-left.
EMSCRIPTEN_KEEPALIVE void reef_pointer(int phase, int touch, int id, float x, float y) {
    if (!page)
        return;
    if (touch)
        page->finger(phase, id, x, y);
    else
        page->mouse(phase, id, x, y);
}

/// A turn of the mouse wheel at canvas pixels: positive steps zoom in.
EMSCRIPTEN_KEEPALIVE void reef_wheel(float x, float y, float steps) {
    if (page)
        page->wheel(x, y, steps);
}

/// The back key going down (1) or up (0).
EMSCRIPTEN_KEEPALIVE void reef_back(int down) {
    if (page)
        page->backKeyEvent(down != 0);
}

/// The canvas's backing store in pixels.
EMSCRIPTEN_KEEPALIVE void reef_resize(int width, int height) {
    if (page)
        page->resize(width, height);
}

/// The page was hidden (1) or shown (0).
EMSCRIPTEN_KEEPALIVE void reef_visibility(int hidden) {
    if (page)
        page->visibility(hidden != 0);
}

/// Keeps the loop from stepping the game (1) or lets it go on (0).
EMSCRIPTEN_KEEPALIVE void reef_hold(int on) {
    if (page)
        page->hold(on != 0);
}

/// One driver command line; the answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* reef_drive(const char* line) {
    lastAnswer = page ? page->drive(line) : R"({"ok":false,"error":"the game did not start"})";
    return lastAnswer.c_str();
}

/// The draw list of the frame as it is now, as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* reef_draw_list() {
    lastAnswer = page ? page->drawList() : "null";
    return lastAnswer.c_str();
}

/// The session recorded so far as JSON lines ending with a digest ("" when not recording); valid until
/// the next call.
EMSCRIPTEN_KEEPALIVE const char* reef_recording() {
    lastAnswer = page ? page->recording() : std::string();
    return lastAnswer.c_str();
}

} // extern "C"

int main() {
    // Every boot, the driver's too, reads the data packed into the module.
    setenv("REEF_DATA", "/data", 1);
    // The page's script starts the game once the canvas has its size.
    return 0;
}
