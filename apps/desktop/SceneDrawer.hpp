#pragma once
// Draws what the engine holds: a sea background, the world's sprites, text meshes and particle effects
// far to near, then the UI canvases in hierarchy order, then what the desktop host shows (the banner
// strip, the full-screen advert). Clip poses are evaluated here from each clip's keyframes and start time.
#include "Glyphs.hpp"

#include "platform/Assets.hpp"
#include "platform/Engine.hpp"
#include "platform/Math.hpp"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace reef::desktop {

class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, Glyphs& glyphs);
    ~SceneDrawer();

    /// Draws one frame of `engine` over the whole output (the engine's screen size in pixels).
    void draw(Engine& engine);

    /// What the last frame drew, in output pixels from the top-left corner (for tests and tools).
    struct Drawn {
        enum class Kind { Sprite, TextMesh, Particles, Image, Text, Banner, Overlay } kind;
        const SceneObject* object;
        SDL_FRect rect;
    };
    const std::vector<Drawn>& drawn() const { return drawnList; }
    /// Pictures prepared at their drawn size and angle so far (software renderer only).
    std::size_t bakesMade() const { return bakeCount; }
    /// Pictures prepared a frame at most, past which moving things are drawn directly (-1: no limit, so
    /// a frame's pixels never depend on what earlier frames prepared, as screenshots need).
    void setBakeBudget(int perFrame) { bakeBudget = perFrame; }
    /// Draws the world's emoji in one batch from the atlas whatever the renderer (accelerated renderers
    /// always do; tests compare the two ways).
    void setBatchAlways(bool on) { batchAlways = on; }

private:
    struct WorldFrame {
        Vec3 position;
        Mat3 matrix;
        float alpha = 1;
    };
    struct WorldItem {
        const SceneObject* object;
        WorldFrame frame;
        int sortingOrder;
        int kind; // 0 sprite, 1 text mesh, 2 particles
    };
    struct UiFrame {
        float sx = 1, sy = 1, tx = 0, ty = 0; // pose offsets and scales, output pixels
        float alpha = 1;
        Color tint;
        float fontScale = 1;
    };

    void background(const Engine& e);
    void collectWorld(const SceneObject& o, const WorldFrame& parent, double now);
    void drawWorldItem(const WorldItem& item);
    bool coversScreen(const WorldItem& item) const;
    void drawUi(const SceneObject& o, const UiFrame& parent, float factor, double now);
    void drawImage(const SceneObject& o, const SDL_FRect& r, Color c);
    void drawText(const SceneObject& o, const SDL_FRect& r, Color c, float px);
    void drawParticles(const SceneObject& o, float cx, float cy, float radiusPx, float alpha, double now);
    void drawSprite(const Sprite& s, const SDL_FRect& r, double angle, SDL_RendererFlip flip, Color c);
    void hostLayer(Engine& e);
    void fillRect(const SDL_FRect& r, Color c);
    /// Copies (part of) a texture scaled into `dst` and turned by `angle` degrees about its centre, with the
    /// texture's colour and alpha mods.
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip);
    void forgetUnused();
    /// Accelerated renderers: world emoji go into one batch of triangles from the emoji atlas, drawn in one
    /// call, since each separate copy costs a draw call.
    bool addToBatch(const std::string& glyph, const SDL_FRect& d, double angle, SDL_RendererFlip flip,
                    SDL_Color c);
    void flushBatch();
    bool batching = false;
    bool batchAlways = false;
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> batch;

    struct BakeKey {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h, turn, flip;
        bool operator<(const BakeKey& o) const {
            return std::tie(texture, sx, sy, sw, sh, w, h, turn, flip) <
                   std::tie(o.texture, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.turn, o.flip);
        }
    };
    struct Baked {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::map<BakeKey, Baked> baked; ///< Software renderer only: pictures at their drawn size and angle.
    bool software = false;
    std::uint64_t frameCount = 0;
    std::size_t bakeCount = 0;
    int bakesThisFrame = 0;
    int bakeBudget = -1;

    SDL_Renderer* ren;
    Glyphs& glyphs;
    std::vector<WorldItem> items;
    std::vector<const SceneObject*> canvases;
    std::vector<Drawn> drawnList;
    int outW = 0, outH = 0;
    float ppu = 1; // pixels per world unit
    Vec3 camera;   // camera position
    float now = 0;
    SDL_Texture* sea = nullptr;
    Color seaColor{-1, -1, -1, -1};
};

} // namespace reef::desktop
