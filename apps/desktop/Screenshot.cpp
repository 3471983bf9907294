/*
 * Runs the game without a display and leaves its screen as a PNG. A driver is first brought to the
 * wanted state, either by booting it, feeding it script lines and stepping frames, or by playing a
 * recorded session to its end. Only then is a view made at the engine's size, one frame drawn into
 * its surface and the surface written out. Failures travel back as false with a message in
 * `error`, which takeScreenshot prints before returning 1.
 */
#include "Screenshot.hpp"

#include "StandInHost.hpp"

#include "game/Recorder.hpp"
#include "game/Replayer.hpp"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <ostream>

namespace reef::desktop {

// Each step needs the one before it. On failure the parts already made stay in the members, and
// the destructor releases them.
bool OffscreenView::open(int width, int height, std::string& error) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot make a ") + std::to_string(width) + " x " + std::to_string(height) +
                " picture: " + SDL_GetError();
        return false;
    }
    // The renderer draws straight into the surface's memory, which is why save() and pixel() can
    // read the surface without asking the renderer.
    ren = SDL_CreateSoftwareRenderer(surface);
    if (!ren) {
        error = std::string("software renderer: ") + SDL_GetError();
        return false;
    }
    glyphCache = std::make_unique<Glyphs>();
    if (!glyphCache->open(ren, error))
        return false;
    sceneDrawer = std::make_unique<SceneDrawer>(ren, *glyphCache);
    return true;
}

OffscreenView::~OffscreenView() {
    // The drawer refers to the glyph cache and both use the renderer, so they go in that order,
    // and the surface goes last because the renderer draws into it.
    sceneDrawer.reset();
    glyphCache.reset();
    if (ren)
        SDL_DestroyRenderer(ren);
    if (surface)
        SDL_FreeSurface(surface);
}

void OffscreenView::draw(Engine& engine) {
    sceneDrawer->draw(engine);
    // SDL may queue drawing commands; presenting carries them out, so the surface holds the whole
    // frame afterwards.
    SDL_RenderPresent(ren);
}

bool OffscreenView::save(const std::string& file, std::string& error) const {
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        error = file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

SDL_Color OffscreenView::pixel(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return {0, 0, 0, 0};
    // The pitch is in bytes and a pixel takes four, so a pitch of 2160 gives 540 pixels a row, and
    // (10, 2) is at index 1090.
    std::uint32_t p = static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool runScript(Driver& driver, const ShotOptions& o, std::string& error) {
    driver.setHostMaker(StandInHost::make);
    nlohmann::json boot{{"cmd", "boot"},
                        {"seed", o.seed},
                        {"screen", {o.width, o.height}},
                        {"host", StandInHost::driverName},
                        {"prefs", "memory"}};
    if (!o.dataDir.empty())
        boot["data"] = o.dataDir;
    nlohmann::json answer = driver.handle(boot);
    if (!answer.value("ok", false)) {
        error = "boot: " + answer.value("error", std::string("failed"));
        return false;
    }
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            error = o.script + ": cannot read";
            return false;
        }
        std::string line;
        // Blank and comment lines are counted too, so the number in an error is the line's place
        // in the script file.
        for (int n = 1; std::getline(in, line); ++n) {
            // The blank test comes first: past it the line has a visible character, so the index
            // on the right is valid.
            if (line.find_first_not_of(" \t\r") == std::string::npos ||
                line[line.find_first_not_of(" \t")] == '#')
                continue;
            // With exceptions off, an unreadable answer comes back as a discarded value, tested
            // below.
            nlohmann::json a = nlohmann::json::parse(driver.handleLine(line), nullptr, false);
            if (a.is_discarded() || !a.value("ok", false)) {
                error =
                    o.script + ":" + std::to_string(n) + ": " +
                    (a.is_discarded() ? std::string("bad answer") : a.value("error", std::string("failed")));
                return false;
            }
            if (driver.finished())
                break;
        }
    }
    if (!driver.game().booted()) {
        error = "the script left no game running";
        return false;
    }
    for (int i = 0; i < o.frames; ++i)
        driver.game().engine().step(o.frameTime);
    return true;
}

bool runReplay(Driver& driver, const std::string& file, std::unique_ptr<ReplayHost>& host, std::ostream& out,
               std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read";
        return false;
    }
    Replayer replayer(in, file);
    replayer.booted = [&](Game& game) {
        host = std::make_unique<ReplayHost>();
        game.engine().setHost(host.get());
    };
    if (replayer.runToEnd(driver, out) != Replayer::Status::Ended) {
        error = replayer.problem();
        return false;
    }
    return true;
}

int takeScreenshot(const ShotOptions& o, std::ostream& err) {
    std::unique_ptr<ReplayHost> replayHost; // outlives the game that calls it
    Driver driver;
    std::string error;
    std::ofstream recording;
    std::unique_ptr<Recorder> recorder;
    if (!o.record.empty()) {
        recording.open(o.record);
        if (!recording) {
            err << "reefhunt: " << o.record << ": cannot write\n";
            return 1;
        }
        recorder = std::make_unique<Recorder>(recording);
        driver.record(recorder.get());
    }
    bool ok = o.replay.empty() ? runScript(driver, o, error)
                               : runReplay(driver, o.replay, replayHost, std::cout, error);
    if (!ok) {
        err << "reefhunt: " << error << '\n';
        return 1;
    }
    // The recording ends here: drawing changes nothing in the game.
    driver.record(nullptr);
    if (recorder && !recording.flush()) {
        err << "reefhunt: " << o.record << ": cannot write\n";
        return 1;
    }
    Engine& e = driver.game().engine();
    OffscreenView view;
    // The size is the engine's after the run, not the option's, since a replayed session brings
    // its own.
    if (!view.open(e.screenFit().windowWidth, e.screenFit().windowHeight, error)) {
        err << "reefhunt: " << error << '\n';
        return 1;
    }
    view.draw(e);
    if (!view.save(o.file, error)) {
        err << "reefhunt: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace reef::desktop
