#include "WebPage.hpp"

#include "CanvasPainter.hpp"
#include "FrameJson.hpp"
#include "GlPainter.hpp"

#include "platform/Log.hpp"

namespace reef::web {

namespace {

// Where the module's packed art sits in its file system (the --preload-file targets).
const std::string artDir = "/art";

} // namespace

WebPage::WebPage()
    : driver(
          [this](const std::string& key, std::string& error) -> std::unique_ptr<PrefsStore> {
              // A driver boot with "prefs" naming a storage key keeps that store in the browser's storage.
              std::string notice;
              auto s = std::make_unique<TextPrefsStore>(storage, key, notice);
              if (!notice.empty())
                  Log::write(notice);
              (void)error;
              return s;
          },
          StandInHost::make),
      sound(bank) {}

WebPage::~WebPage() {
    // The recorder's last digest needs the game, which the driver owns.
    driver.record(nullptr);
}

bool WebPage::start(int w, int h, std::uint32_t seed, bool record, std::string& error, std::string& notice) {
    if (!atlas.load(artDir + "/atlas.json", error) || !metrics.load(artDir + "/text-metrics.json", error))
        return false;
    builder = std::make_unique<draw::FrameBuilder>(atlas, metrics);
    std::string soundError;
    if (!bank.load(Game::defaultDataDir() + "/sounds.json", soundError))
        Log::write(soundError + " (playing default tones)");
    // WebGL 2 when the page has it; Canvas 2D otherwise (and when the page asks for it).
    if (GlPainter::available())
        painter = std::make_unique<GlPainter>(atlas);
    else
        painter = std::make_unique<CanvasPainter>(atlas);
    store = std::make_unique<TextPrefsStore>(storage, storeKey, notice);
    width = std::max(1, w);
    height = std::max(1, h);
    BootOptions options;
    options.seed = seed;
    options.screenWidth = width;
    options.screenHeight = height;
    // The store as the game finds it, before the boot writes to it: the replay starts from the same.
    nlohmann::json bootLine = Recorder::bootLine(options, store.get(), true);
    if (!driver.game().boot(options, store.get(), &host, &app, error))
        return false;
    if (record) {
        recorder = std::make_unique<Recorder>(recordText);
        // Tool commands sent through the driver and its later boots are part of the session too.
        driver.record(recorder.get());
        recorder->begin(driver.game(), bootLine);
    }
    return true;
}

Engine* WebPage::engine() {
    return driver.game().booted() ? &driver.game().engine() : nullptr;
}

void WebPage::frame(double nowMs) {
    Engine* e = engine();
    if (!e)
        return;
    // The first frame, and the first after the page was hidden, step nothing: the time in between was
    // not played.
    float dt = lastMs < 0 ? 0.0f : static_cast<float>((nowMs - lastMs) / 1000.0);
    lastMs = nowMs;
    // A driver boot made a new game: the old one's sounds end with it.
    if (e != lastEngine) {
        sound.stopAll();
        lastEngine = e;
    }
    if (!hidden && !held) {
        // The canvas is the window the game is fitted into, as on the desktop: a portrait game with sea
        // bands on screens of another shape.
        if (width != e->screenFit().windowWidth || height != e->screenFit().windowHeight)
            e->setWindowSize(width, height);
        e->step(dt);
        sound.handle(e->takeAudioEvents());
        sound.follow(*e);
    }
    painter->paint(builder->build(*e));
}

Vec2 WebPage::windowPoint(const Engine& e, float x, float y) const {
    return {x, static_cast<float>(e.screenFit().windowHeight) - y};
}

void WebPage::mouse(int phase, int button, float x, float y) {
    Engine* e = engine();
    if (!e)
        return;
    const Vec2 p = windowPoint(*e, x, y);
    const PointerFeed::Button b = button == 1   ? PointerFeed::Button::Middle
                                  : button == 2 ? PointerFeed::Button::Right
                                                : PointerFeed::Button::Left;
    // Back and forward buttons are not the game's.
    const bool known = button >= 0 && button <= 2;
    switch (phase) {
    case 0:
        if (known)
            pointers.buttonDown(e->input(), b, p);
        break;
    case 1:
        pointers.mouseMove(e->input(), p);
        break;
    case 2:
        if (known)
            pointers.buttonUp(e->input(), b, p);
        break;
    default:
        // A cancelled pointer still lets go of whatever it held.
        for (PointerFeed::Button held :
             {PointerFeed::Button::Left, PointerFeed::Button::Middle, PointerFeed::Button::Right})
            pointers.buttonUp(e->input(), held, p);
        break;
    }
}

void WebPage::finger(int phase, int id, float x, float y) {
    Engine* e = engine();
    if (!e)
        return;
    const Vec2 p = windowPoint(*e, x, y);
    switch (phase) {
    case 0:
        pointers.fingerDown(e->input(), id, p);
        break;
    case 1:
        pointers.fingerMove(e->input(), id, p);
        break;
    default:
        // A cancelled touch (the browser took it for a gesture of its own) still lets go of the control.
        pointers.fingerUp(e->input(), id, p);
        break;
    }
}

void WebPage::wheel(float x, float y, float steps) {
    if (Engine* e = engine()) {
        pointers.mouseMove(e->input(), windowPoint(*e, x, y));
        pointers.wheel(e->input(), steps);
    }
}

void WebPage::backKeyEvent(bool down) {
    if (Engine* e = engine()) {
        if (down)
            e->input().pressKey(backKey);
        else
            e->input().releaseKey(backKey);
    }
}

void WebPage::resize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    // A new backing store starts blank, so the next frame must be drawn even if it is unchanged.
    if (painter)
        painter->invalidate();
}

void WebPage::visibility(bool nowHidden) {
    if (nowHidden && !hidden)
        if (Engine* e = engine(); e && !e->prefs().save())
            Log::write("The progress was not saved when the page was hidden.");
    hidden = nowHidden;
    lastMs = -1;
}

std::string WebPage::drive(const std::string& line) {
    return driver.handleLine(line);
}

std::string WebPage::recording() {
    if (!recorder)
        return {};
    recorder->checkpoint();
    return recordText.str();
}

std::string WebPage::drawList() {
    Engine* e = engine();
    if (!e || !builder)
        return "null";
    return draw::frameToJson(builder->build(*e), atlas).dump();
}

} // namespace reef::web
