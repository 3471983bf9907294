#include "Glyphs.hpp"

#include <algorithm>
#include <cmath>

namespace reef::desktop {

namespace {

// Decodes one UTF-8 sequence at `i`; bad bytes come out as U+FFFD, one byte each.
std::uint32_t decode(const std::string& s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<std::size_t>(k) >= s.size() ||
            (byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool joiner(std::uint32_t cp) {
    return cp == 0xFE0F || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3;
}

SDL_Surface* blankSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s)
        SDL_FillRect(s, nullptr, 0);
    return s;
}

// Coverage of a pixel by a shape, from 4 x 4 samples, so the edges are smooth.
template <class Inside> void paint(SDL_Surface* s, Inside inside) {
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside((x + (sx + 0.5f) / 4) / s->w, (y + (sy + 0.5f) / 4) / s->h) ? 1 : 0;
            std::uint32_t a = static_cast<std::uint32_t>(hits * 255 / 16);
            px[y * (s->pitch / 4) + x] = (a << 24) | 0xFFFFFF;
        }
}

bool inStar(float u, float v) {
    // A five-pointed star: inside when the point lies within the polygon of ten vertices.
    float x = u * 2 - 1, y = 1 - v * 2;
    const float pi = 3.14159265f;
    float px[10], py[10];
    for (int k = 0; k < 10; ++k) {
        float r = k % 2 == 0 ? 0.98f : 0.42f;
        float a = pi / 2 + k * pi / 5;
        px[k] = r * std::cos(a);
        py[k] = r * std::sin(a) - 0.06f;
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            in = !in;
    return in;
}

// Turns a surface into a blended texture and frees the surface; smooth scaling for pictures drawn at
// many sizes.
Tex textureFrom(SDL_Renderer* ren, SDL_Surface* s, bool smooth) {
    Tex t;
    t.texture = SDL_CreateTextureFromSurface(ren, s);
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        if (smooth)
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    return t;
}

} // namespace

bool Glyphs::open(SDL_Renderer* renderer, std::string& error) {
    ren = renderer;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    // The emoji font has one bitmap size; any other size gives nothing.
    emojiFont = TTF_OpenFont(REEF_EMOJI_FONT, 109);
    if (!emojiFont) {
        error = std::string(REEF_EMOJI_FONT ": ") + TTF_GetError() + " (install fonts-noto-color-emoji)";
        return false;
    }
    if (!font(20, false) || !font(20, true)) {
        error = std::string(REEF_TEXT_FONT ": ") + TTF_GetError() + " (install fonts-dejavu-core)";
        return false;
    }
    return true;
}

Glyphs::~Glyphs() {
    for (auto& [k, t] : textCache)
        SDL_DestroyTexture(t.tex.texture);
    for (auto& [k, t] : emojiCache)
        SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : shapeCache)
        SDL_DestroyTexture(t.texture);
    if (atlas)
        SDL_DestroyTexture(atlas);
    for (auto& [k, f] : fonts)
        TTF_CloseFont(f);
    if (emojiFont)
        TTF_CloseFont(emojiFont);
}

TTF_Font* Glyphs::font(int px, bool bold) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(px, bold);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? REEF_TEXT_BOLD_FONT : REEF_TEXT_FONT, px);
    if (f)
        fonts[key] = f;
    return f;
}

SDL_Surface* Glyphs::renderEmoji(const std::string& utf8) {
    if (!emojiFont || utf8.empty())
        return nullptr;
    std::vector<std::uint32_t> cps;
    std::string plain; // the sequence without variation selectors, which the font draws as boxes
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t from = i;
        std::uint32_t cp = decode(utf8, i);
        if (cp == 0xFE0F)
            continue;
        cps.push_back(cp);
        plain += utf8.substr(from, i - from);
    }
    SDL_Color white{255, 255, 255, 255};
    if (cps.size() == 1 && TTF_GlyphIsProvided32(emojiFont, cps[0]))
        return TTF_RenderGlyph32_Blended(emojiFont, cps[0], white);
    if (!cps.empty())
        return TTF_RenderUTF8_Blended(emojiFont, plain.c_str(), white);
    return nullptr;
}

const Tex& Glyphs::emoji(const std::string& utf8) {
    auto it = emojiCache.find(utf8);
    if (it != emojiCache.end())
        return it->second;
    Tex t;
    if (SDL_Surface* s = renderEmoji(utf8))
        t = textureFrom(ren, s, true);
    return emojiCache[utf8] = t;
}

bool Glyphs::atlasCell(const std::string& utf8, SDL_Texture*& out, SDL_FRect& uv) {
    auto it = atlasCells.find(utf8);
    if (it != atlasCells.end()) {
        out = atlas;
        uv = it->second;
        return true;
    }
    // Cells a little larger than the font's 136 x 128 glyphs, so filtering never reaches a neighbour.
    const int size = 2048, cellW = 140, cellH = 132, cols = size / cellW, rows = size / cellH;
    if (atlasFull || atlasNext >= cols * rows)
        return false;
    if (!atlas) {
        atlas = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!atlas) {
            atlasFull = true;
            return false;
        }
        std::vector<std::uint32_t> clear(static_cast<std::size_t>(size) * size, 0);
        SDL_UpdateTexture(atlas, nullptr, clear.data(), size * 4);
        SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    }
    SDL_Surface* s = renderEmoji(utf8);
    if (!s)
        return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb || argb->w > cellW - 2 || argb->h > cellH - 2) {
        SDL_FreeSurface(argb);
        return false;
    }
    SDL_Rect at{(atlasNext % cols) * cellW + 1, (atlasNext / cols) * cellH + 1, argb->w, argb->h};
    ++atlasNext;
    SDL_UpdateTexture(atlas, &at, argb->pixels, argb->pitch);
    SDL_FreeSurface(argb);
    uv = {static_cast<float>(at.x) / size, static_cast<float>(at.y) / size, static_cast<float>(at.w) / size,
          static_cast<float>(at.h) / size};
    atlasCells[utf8] = uv;
    out = atlas;
    return true;
}

Tex Glyphs::makeShape(const std::string& name) {
    const int n = 128;
    SDL_Surface* s = blankSurface(n, n);
    if (!s)
        return {};
    if (name == "circle") {
        paint(s, [](float u, float v) { return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f; });
    } else if (name == "ring") {
        paint(s, [](float u, float v) {
            float d = (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f);
            bool shine = (u - 0.36f) * (u - 0.36f) + (v - 0.34f) * (v - 0.34f) <= 0.006f;
            return (d <= 0.25f && d >= 0.16f) || shine;
        });
    } else if (name == "star") {
        paint(s, inStar);
    } else if (name == "roundrect") {
        // Corner radius of a quarter of the texture; drawn as nine slices so the corners keep their shape.
        paint(s, [](float u, float v) {
            const float r = 0.25f;
            float dx = std::max({r - u, 0.0f, u - (1 - r)}), dy = std::max({r - v, 0.0f, v - (1 - r)});
            return dx * dx + dy * dy <= r * r;
        });
    } else {
        SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    }
    return textureFrom(ren, s, true);
}

const Tex& Glyphs::shape(const std::string& name) {
    auto it = shapeCache.find(name);
    if (it != shapeCache.end())
        return it->second;
    return shapeCache[name] = makeShape(name);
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
    if (TTF_Font* f = font(px, bold); f && !utf8.empty()) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            c.tex = textureFrom(ren, s, false);
            ++made;
        }
    }
    return textCache.emplace(key, c).first->second.tex;
}

std::vector<TextRun> Glyphs::runs(const std::string& utf8) {
    std::vector<TextRun> out;
    TTF_Font* f = font(20, false);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t from = i;
        std::uint32_t cp = decode(utf8, i);
        bool isEmoji = cp > 0xFFFF ? !TTF_GlyphIsProvided32(f, cp) && TTF_GlyphIsProvided32(emojiFont, cp)
                                   : (cp >= 0x2190 && !TTF_GlyphIsProvided32(f, cp) &&
                                      TTF_GlyphIsProvided32(emojiFont, cp));
        if (joiner(cp) && !out.empty() && out.back().emoji) {
            out.back().utf8 += utf8.substr(from, i - from);
            // A joiner glues the next code point into the same picture.
            if (cp == 0x200D && i < utf8.size()) {
                std::size_t next = i;
                decode(utf8, next);
                out.back().utf8 += utf8.substr(i, next - i);
                i = next;
            }
            continue;
        }
        if (cp == 0xFE0F)
            continue;
        if (isEmoji) {
            out.push_back({utf8.substr(from, i - from), true});
        } else {
            if (out.empty() || out.back().emoji)
                out.push_back({"", false});
            out.back().utf8 += utf8.substr(from, i - from);
        }
    }
    return out;
}

float Glyphs::width(const std::string& utf8, int px, bool bold) {
    TTF_Font* f = font(px, bold);
    if (!f)
        return 0;
    float w = 0;
    for (const TextRun& r : runs(utf8)) {
        if (r.emoji) {
            w += static_cast<float>(TTF_FontHeight(f)) * 1.06f;
        } else {
            int tw = 0, th = 0;
            TTF_SizeUTF8(f, r.utf8.c_str(), &tw, &th);
            w += static_cast<float>(tw);
        }
    }
    return w;
}

void Glyphs::drawLine(const std::string& utf8, float x, float cy, int px, bool bold, SDL_Color color) {
    TTF_Font* f = font(px, bold);
    if (!f)
        return;
    float lineH = static_cast<float>(TTF_FontHeight(f));
    for (const TextRun& r : runs(utf8)) {
        if (r.emoji) {
            const Tex& t = emoji(r.utf8);
            float h = lineH * 0.95f, w = lineH * 1.06f;
            if (t.texture) {
                SDL_SetTextureColorMod(t.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(t.texture, color.a);
                SDL_FRect d{x + (w - h * t.w / t.h) / 2, cy - h / 2, h * t.w / t.h, h};
                SDL_RenderCopyF(ren, t.texture, nullptr, &d);
            }
            x += w;
        } else {
            const Tex& t = text(r.utf8, px, bold);
            if (t.texture) {
                SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(t.texture, color.a);
                SDL_FRect d{x, cy - static_cast<float>(t.h) / 2, static_cast<float>(t.w),
                            static_cast<float>(t.h)};
                SDL_RenderCopyF(ren, t.texture, nullptr, &d);
                x += static_cast<float>(t.w);
            }
        }
    }
}

std::vector<std::string> Glyphs::wrap(const std::string& utf8, int px, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        std::size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t p = 0;
        while (p <= para.size()) {
            std::size_t sp = para.find(' ', p);
            std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && maxWidth > 0 && width(candidate, px, bold) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos)
                break;
            p = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

void Glyphs::endFrame() {
    ++frame;
    // Texts that change (the clock) would pile up otherwise; what is on screen is used every frame.
    if (frame % 60 != 0)
        return;
    for (auto it = textCache.begin(); it != textCache.end();) {
        if (frame - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.tex.texture);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace reef::desktop
