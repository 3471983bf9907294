#pragma once
// Textures the drawing reuses: colour emoji (one per glyph, made once), simple shapes, and text runs in
// DejaVu Sans with emoji drawn as their own runs (SDL_ttf has no font fallback).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace reef::desktop {

/// A texture and its size in pixels.
struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

/// One run of a text line: either plain text or a single emoji.
struct TextRun {
    std::string utf8;
    bool emoji = false;
};

class Glyphs {
public:
    /// Opens the fonts; `error` names what is missing when it fails.
    bool open(SDL_Renderer* renderer, std::string& error);
    ~Glyphs();

    /// The colour texture of an emoji (white-tinted, so colour mods tint it); null texture when the font
    /// has no such glyph.
    const Tex& emoji(const std::string& utf8);
    /// Where an emoji sits in the one texture that holds them all (for drawing many in one batch); false
    /// when it does not fit there.
    bool atlasCell(const std::string& utf8, SDL_Texture*& atlas, SDL_FRect& uv);
    /// A white shape: "rect", "circle", "roundrect", "star", "ring".
    const Tex& shape(const std::string& name);
    /// White text at `px` pixels high.
    const Tex& text(const std::string& utf8, int px, bool bold);

    /// Splits `utf8` into text and emoji runs.
    std::vector<TextRun> runs(const std::string& utf8);
    /// Width in pixels of `utf8` drawn at `px` (emoji included).
    float width(const std::string& utf8, int px, bool bold);
    /// Draws one line of runs with its left edge at x and its vertical centre at cy.
    void drawLine(const std::string& utf8, float x, float cy, int px, bool bold, SDL_Color color);
    /// Breaks `utf8` into lines no wider than `maxWidth` (at explicit newlines and between words).
    std::vector<std::string> wrap(const std::string& utf8, int px, bool bold, float maxWidth);

    /// Forgets text textures not used for a while (once a frame).
    void endFrame();
    /// Text textures made so far (tests check they are reused).
    std::size_t textTexturesMade() const { return made; }

private:
    TTF_Font* font(int px, bool bold);
    Tex makeShape(const std::string& name);
    SDL_Surface* renderEmoji(const std::string& utf8);

    SDL_Renderer* ren = nullptr;
    TTF_Font* emojiFont = nullptr;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<std::string, Tex> emojiCache;
    std::map<std::string, Tex> shapeCache;
    SDL_Texture* atlas = nullptr;
    bool atlasFull = false;
    int atlasNext = 0;
    std::map<std::string, SDL_FRect> atlasCells;
    struct CachedText {
        Tex tex;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, bool>, CachedText> textCache;
    std::uint64_t frame = 0;
    std::size_t made = 0;
    Tex none;
};

} // namespace reef::desktop
