#pragma once
// What the SDL drawing reuses: the emoji atlas as one texture with its index, the shared text metrics,
// and text runs in DejaVu Sans made into textures once and kept while they are on screen.
#include "Atlas.hpp"
#include "TextMetrics.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace reef::desktop {

/// A texture and its size in pixels.
struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

class Glyphs {
public:
    /// Opens the fonts and the art made at build time in `artDir`; `error` names what is missing when it
    /// fails.
    bool open(SDL_Renderer* renderer, std::string& error, const std::string& artDir = REEF_ART_DIR);
    ~Glyphs();

    /// The atlas picture (every emoji and white shape; colour mods tint it).
    SDL_Texture* atlasTexture() const { return atlas; }
    const draw::Atlas& atlasIndex() const { return index; }
    const draw::TextMetrics& metrics() const { return textMetrics; }
    /// White text at `px` pixels to the em.
    const Tex& text(const std::string& utf8, int px, bool bold);

    /// Forgets text textures not used for a while (once a frame).
    void endFrame();
    /// Text textures made so far (tests check they are reused).
    std::size_t textTexturesMade() const { return made; }

private:
    TTF_Font* font(int px, bool bold);

    SDL_Renderer* ren = nullptr;
    SDL_Texture* atlas = nullptr;
    draw::Atlas index;
    draw::TextMetrics textMetrics;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    struct CachedText {
        Tex tex;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, bool>, CachedText> textCache;
    std::uint64_t frame = 0;
    std::size_t made = 0;
};

} // namespace reef::desktop
