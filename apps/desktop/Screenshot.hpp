#pragma once
// Drawing without a display: SDL's software renderer on a surface (the same pixels every run), the
// driver feeding commands, and a PNG at the end.
#include "Glyphs.hpp"
#include "ReplayHost.hpp"
#include "SceneDrawer.hpp"

#include "game/Driver.hpp"

#include <SDL.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace reef::desktop {

/// A software-rendered picture of an engine's screen.
class OffscreenView {
public:
    /// False, with `error` set, when the surface or the fonts cannot be made.
    bool open(int width, int height, std::string& error);
    ~OffscreenView();
    /// Draws one frame of `engine` (its window size must be the view's).
    void draw(Engine& engine);
    /// Writes the picture as a PNG.
    bool save(const std::string& file, std::string& error) const;
    /// The pixel at (x, y) from the top-left corner.
    SDL_Color pixel(int x, int y) const;
    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }
    SceneDrawer& drawer() { return *sceneDrawer; }
    Glyphs& glyphs() { return *glyphCache; }
    SDL_Renderer* renderer() const { return ren; }

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* ren = nullptr;
    std::unique_ptr<Glyphs> glyphCache;
    std::unique_ptr<SceneDrawer> sceneDrawer;
};

/// What `reefhunt --screenshot` does.
struct ShotOptions {
    std::string file; ///< PNG to write.
    int frames = 1;   ///< Frames stepped after the script.
    std::uint32_t seed = 1;
    std::string script; ///< JSON-lines driver commands, run before the frames ("" for none).
    int width = 540, height = 960;
    std::string dataDir; ///< "" for the shipped data.
    float frameTime = 1.0f / 60;
    std::string record; ///< Session file to record the run into ("" for none).
    std::string replay; ///< Session file to replay instead of the script and frames ("" for none).
};

/// Boots a game in `driver` (the host stand-in, store in memory, the given seed and size), runs the script's
/// commands (a failing command stops with its line number and error) and steps the frames. False with
/// `error` set on failure.
bool runScript(Driver& driver, const ShotOptions& options, std::string& error);

/// Plays a recorded session to its end in `driver`, with the host stand-in showing what it showed in the
/// session; false with `error` set when the file is damaged or its state differs from the recording (the
/// line and the frame named). Each digest line goes to `out`. `host` keeps the stand-in, which the game
/// uses as long as it runs.
bool runReplay(Driver& driver, const std::string& file, std::unique_ptr<ReplayHost>& host, std::ostream& out,
               std::string& error);

/// The whole screenshot run: script (or replay), frames, PNG. Returns the process exit code; errors go
/// to `err`.
int takeScreenshot(const ShotOptions& options, std::ostream& err);

} // namespace reef::desktop
