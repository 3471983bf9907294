#pragma once
// The SDL back end: draws the frame that the shared FrameBuilder describes, and decides nothing itself.
// Sprites come from the one emoji atlas: accelerated renderers draw runs of them as one batch of
// triangles; the software renderer keeps pictures at their drawn size and angle, so a still sprite is
// only blended.
#include "FrameBuilder.hpp"
#include "Glyphs.hpp"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace reef {
class Engine;
}

namespace reef::desktop {

class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, Glyphs& glyphs);
    ~SceneDrawer();

    /// Draws one frame of `engine` over the whole output (the engine's screen size in pixels).
    void draw(Engine& engine);
    /// Draws a frame described elsewhere.
    void execute(const draw::Frame& frame);
    /// Width in pixels of one line of text as the frame lays it out (for tests and tools).
    float measure(const std::string& utf8, float px, bool bold) const {
        return builder.lineWidth(utf8, px, bold);
    }
    /// What the last frame drew (for tests and tools).
    const draw::Frame& frame() const { return builder.frame(); }
    /// Pictures prepared at their drawn size and angle so far (software renderer only).
    std::size_t bakesMade() const { return bakeCount; }
    /// Pictures prepared a frame at most (-1: no limit, so a frame's pixels never depend on what earlier
    /// frames prepared, as screenshots need). Past it a turned sprite takes the nearest angle already
    /// prepared for it, or is drawn directly.
    void setBakeBudget(int perFrame) { bakeBudget = perFrame; }
    /// The budget the window uses: a frame that meets many new angles at once stays near the usual cost.
    static constexpr int playBakeBudget = 12;
    /// Draws sprites in batches from the atlas whatever the renderer (accelerated renderers always do;
    /// tests compare the two ways).
    void setBatchAlways(bool on) { batchAlways = on; }

private:
    void sea(const draw::Sea& s);
    void fill(const draw::Fill& f);
    void sprite(const draw::Sprite& s);
    void text(const draw::Text& t);
    void particles(const draw::Particles& p);
    void fillRect(const SDL_FRect& r, draw::Rgba c);
    void tint(SDL_Texture* t, draw::Rgba c);
    SDL_Rect cellRect(int cell) const;
    /// Copies (part of) a texture scaled into `dst` and turned by `angle` degrees about its centre, with the
    /// texture's colour and alpha mods.
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip);
    void forgetUnused();
    void addToBatch(const draw::Sprite& s);
    void flushBatch();
    bool batching = false;
    bool batchAlways = false;
    std::vector<SDL_Vertex> batch;

    struct BakeKey {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h, flip, turn;
        // The angles of one picture sort next to each other, so the nearest prepared one is a neighbour.
        bool operator<(const BakeKey& o) const {
            return std::tie(texture, sx, sy, sw, sh, w, h, flip, turn) <
                   std::tie(o.texture, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.flip, o.turn);
        }
        bool samePicture(const BakeKey& o) const {
            return std::tie(texture, sx, sy, sw, sh, w, h, flip) ==
                   std::tie(o.texture, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.flip);
        }
    };
    struct Baked {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::map<BakeKey, Baked>::iterator nearestTurn(const BakeKey& key);
    std::map<BakeKey, Baked> baked; ///< Software renderer only: pictures at their drawn size and angle.
    bool software = false;
    std::uint64_t frameCount = 0;
    std::size_t bakeCount = 0;
    int bakesThisFrame = 0;
    int bakeBudget = -1;

    SDL_Renderer* ren;
    Glyphs& glyphs;
    draw::FrameBuilder builder;
    int roundCell = -1;
    SDL_Texture* seaTexture = nullptr;
    draw::Rgba seaColour{-1, -1, -1, -1};
};

} // namespace reef::desktop
