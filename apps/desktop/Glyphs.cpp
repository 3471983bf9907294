/*
 * Loads the fonts, the atlas texture and its index, and keeps rendered text as textures. text()
 * looks a run up by its string, size and weight and renders it only on a miss, stamping it with
 * the current frame. endFrame() moves that frame count on and drops runs whose stamp is old, so it
 * has to be called once per drawn frame.
 */
#include "Glyphs.hpp"

#include <SDL_image.h>

#include <algorithm>

namespace reef::desktop {

bool Glyphs::open(SDL_Renderer* renderer, std::string& error, const std::string& artDir) {
    ren = renderer;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    // Opening one size of each face shows early whether the font files are there.
    if (!font(20, false) || !font(20, true)) {
        error = std::string(REEF_TEXT_FONT ": ") + TTF_GetError() + " (install fonts-dejavu-core)";
        return false;
    }
    if (!index.load(artDir + "/atlas.json", error) || !textMetrics.load(artDir + "/text-metrics.json", error))
        return false;
    std::string png = artDir + "/atlas.png";
    SDL_Surface* loaded = IMG_Load(png.c_str());
    // The atlas is quantised to a palette; blending wants plain pixels.
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    // Freeing a null surface does nothing, so a failed load needs no branch.
    SDL_FreeSurface(loaded);
    if (!argb || argb->w < index.width() || argb->h < index.height()) {
        error = png + ": " + (argb ? "smaller than its index says" : IMG_GetError());
        SDL_FreeSurface(argb);
        return false;
    }
    atlas = SDL_CreateTextureFromSurface(ren, argb);
    SDL_FreeSurface(argb);
    if (!atlas) {
        error = png + ": " + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    return true;
}

Glyphs::~Glyphs() {
    for (auto& [k, t] : textCache)
        SDL_DestroyTexture(t.tex.texture);
    if (atlas)
        SDL_DestroyTexture(atlas);
    for (auto& [k, f] : fonts)
        TTF_CloseFont(f);
}

TTF_Font* Glyphs::font(int px, bool bold) {
    // Clamped before the key is made, so sizes 2 and 4 share one entry.
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(px, bold);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? REEF_TEXT_BOLD_FONT : REEF_TEXT_FONT, px);
    // A failed open is not stored, so the next call tries again.
    if (f)
        fonts[key] = f;
    return f;
}

const Tex& Glyphs::text(const std::string& utf8, int px, bool bold) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_tuple(utf8, px, bold);
    auto it = textCache.find(key);
    if (it != textCache.end()) {
        it->second.lastUsed = frame;
        return it->second.tex;
    }
    CachedText c;
    c.lastUsed = frame;
    // An empty string or a missing font still caches an entry, with a null texture that callers
    // must check for.
    if (TTF_Font* f = font(px, bold); f && !utf8.empty()) {
        // Rendered white, so a colour mod can give one texture any colour.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
            c.tex.texture = SDL_CreateTextureFromSurface(ren, s);
            c.tex.w = s->w;
            c.tex.h = s->h;
            SDL_FreeSurface(s);
            if (c.tex.texture)
                SDL_SetTextureBlendMode(c.tex.texture, SDL_BLENDMODE_BLEND);
            ++made;
        }
    }
    // Map entries do not move, so the reference holds until endFrame() drops the entry.
    return textCache.emplace(key, c).first->second.tex;
}

void Glyphs::endFrame() {
    ++frame;
    // Texts that change (the clock) would pile up otherwise; what is on screen is used every frame.
    if (frame % 60 != 0)
        return;
    for (auto it = textCache.begin(); it != textCache.end();) {
        // A run last used at frame 10 survives the sweep at 120 (age 110) and goes at 180.
        if (frame - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.tex.texture);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace reef::desktop
