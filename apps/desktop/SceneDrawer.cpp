/*
 * Draws a frame's commands through an SDL renderer, strictly in their order. draw() has the
 * builder turn the engine's state into commands and execute() runs them. Whole sprites collect in
 * one triangle batch when batching is on, and it is flushed before anything else draws. On the
 * software renderer, copy() instead keeps pictures already scaled and turned. The atlas texture is
 * shared, so code that copies from it sets its tint first. After the last command the text and
 * picture caches are aged.
 */
#include "SceneDrawer.hpp"

#include "SeaGradient.hpp"

#include "platform/Engine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace reef::desktop {

namespace {

const float pi = 3.14159265f;

// Clamped first, so an out-of-range colour cannot wrap around; 0.5 becomes 128.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color sdl(draw::Rgba c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
SDL_FRect sdl(const draw::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

} // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, Glyphs& g)
    : ren(renderer), glyphs(g), builder(g.atlasIndex(), g.metrics()) {
    SDL_RendererInfo info;
    // If the query fails, the renderer is treated as accelerated.
    software = SDL_GetRendererInfo(ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    roundCell = g.atlasIndex().find(draw::Atlas::shapeName("roundrect"));
}

void SceneDrawer::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                       SDL_RendererFlip flip) {
    // Anything under half a pixel would round to a size of 0.
    if (!t || dst.w < 0.5f || dst.h < 0.5f)
        return;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    // A null `src` means the whole texture.
    int sw = src ? src->w : tw, sh = src ? src->h : th;
    int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    bool plain = w == sw && h == sh && angle == 0 && flip == SDL_FLIP_NONE;
    // Only the software renderer uses the cache, and only up to four million pixels a picture, so
    // a single entry cannot take up too much memory.
    if (!software || plain || static_cast<long>(w) * h > 4'000'000) {
        SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
        return;
    }
    // The software renderer scales and turns a picture anew on every copy, which is most of a frame's
    // cost; a picture already at its drawn size and angle is only blended. Most sprites keep both.
    // Whole degrees: a wiggling copy swings through a few angles, shared by every copy of its kind.
    int turn = static_cast<int>(std::lround(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0))) % 360;
    // The tint is not part of the key, so copies in different colours share one picture.
    BakeKey key{t, src ? src->x : 0, src ? src->y : 0, sw, sh, w, h, static_cast<int>(flip), turn};
    auto it = baked.find(key);
    // A negative budget means no limit.
    if (it == baked.end() && bakeBudget >= 0 && bakesThisFrame >= bakeBudget) {
        // A wiggle meets its angles for the first time all at once; a few degrees off for a frame or two
        // keeps that frame at the usual cost. Things with no angle prepared yet are drawn directly.
        it = nearestTurn(key);
        if (it == baked.end()) {
            SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
            return;
        }
    }
    if (it == baked.end()) {
        ++bakeCount;
        ++bakesThisFrame;
        double a = turn * pi / 180;
        // The box that holds the turned picture: 100 x 50 at 30 degrees needs 112 x 94.
        int bw = static_cast<int>(std::ceil(std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))));
        int bh = static_cast<int>(std::ceil(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a))));
        SDL_Texture* out = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
        if (!out) {
            SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
            return;
        }
        // The current target is put back afterwards, so this also works while drawing into a
        // texture.
        SDL_Texture* old = SDL_GetRenderTarget(ren);
        SDL_SetRenderTarget(ren, out);
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        // Cleared to transparent, so the corners around a turned picture stay empty.
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
        SDL_RenderClear(ren);
        Uint8 r, g, b, al;
        SDL_BlendMode mode;
        // The caller has already tinted `t`, so its state is saved here and restored after the
        // copy.
        SDL_GetTextureColorMod(t, &r, &g, &b);
        SDL_GetTextureAlphaMod(t, &al);
        SDL_GetTextureBlendMode(t, &mode);
        // Copied untinted and unblended, so the stored pixels keep the source's own colour and
        // alpha; the tint is applied when the result is drawn.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_FRect d{(bw - w) / 2.0f, (bh - h) / 2.0f, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(ren, t, src, &d, turn, nullptr, flip);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, al);
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetRenderTarget(ren, old);
        SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
        it = baked.emplace(key, Baked{out, bw, bh, 0}).first;
    }
    it->second.lastUsed = frameCount;
    Uint8 r, g, b, al;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &al);
    // The tint the caller set on the source moves to the prepared picture, on every use, since the
    // last user may have left another.
    SDL_SetTextureColorMod(it->second.texture, r, g, b);
    SDL_SetTextureAlphaMod(it->second.texture, al);
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    // The prepared picture can be larger than `dst`, so the two are matched by their centres.
    // Whole pixels at its own size keep this copy free of scaling.
    SDL_Rect out{static_cast<int>(std::lround(cx - it->second.w / 2.0f)),
                 static_cast<int>(std::lround(cy - it->second.h / 2.0f)), it->second.w, it->second.h};
    SDL_RenderCopy(ren, it->second.texture, nullptr, &out);
}

std::map<SceneDrawer::BakeKey, SceneDrawer::Baked>::iterator SceneDrawer::nearestTurn(const BakeKey& key) {
    // Relies on the key order placing the turns of one picture side by side: only the entries just
    // after and just before the wanted key are compared. The end iterator means neither shows the
    // same picture.
    auto after = baked.lower_bound(key);
    auto best = baked.end();
    auto distance = [&](const BakeKey& k) {
        // Measured around the circle: 350 and 10 are 20 degrees apart, not 340.
        int d = std::abs(k.turn - key.turn);
        return std::min(d, 360 - d);
    };
    if (after != baked.end() && after->first.samePicture(key))
        best = after;
    if (after != baked.begin()) {
        auto before = std::prev(after);
        if (before->first.samePicture(key) &&
            (best == baked.end() || distance(before->first) < distance(best->first)))
            best = before;
    }
    return best;
}

void SceneDrawer::forgetUnused() {
    ++frameCount;
    // Each frame starts with its full budget of new pictures.
    bakesThisFrame = 0;
    if (frameCount % 30 != 0)
        return;
    for (auto it = baked.begin(); it != baked.end();) {
        // Kept a second and a half: long enough for a wiggle to swing back through its angles.
        if (frameCount - it->second.lastUsed > 90) {
            SDL_DestroyTexture(it->second.texture);
            it = baked.erase(it);
        } else {
            ++it;
        }
    }
}

SceneDrawer::~SceneDrawer() {
    // These textures belong to the renderer, so this object must be destroyed before it.
    for (auto& [k, b] : baked)
        SDL_DestroyTexture(b.texture);
    if (seaTexture)
        SDL_DestroyTexture(seaTexture);
}

void SceneDrawer::draw(Engine& e) {
    execute(builder.build(e));
}

void SceneDrawer::execute(const draw::Frame& f) {
    // Software drawing normally leaves batching off, so that sprites reach copy() and its prepared
    // pictures.
    batching = !software || batchAlways;
    for (const draw::Command& c : f.commands) {
        if (const auto* s = std::get_if<draw::Sprite>(&c.what)) {
            sprite(*s);
            continue;
        }
        // The other commands draw at once, so sprites waiting from earlier in the list must go
        // first or they would land on top.
        flushBatch();
        if (const auto* sea = std::get_if<draw::Sea>(&c.what))
            this->sea(*sea);
        else if (const auto* fl = std::get_if<draw::Fill>(&c.what))
            fill(*fl);
        else if (const auto* t = std::get_if<draw::Text>(&c.what))
            text(*t);
        else if (const auto* p = std::get_if<draw::Particles>(&c.what))
            particles(*p);
    }
    // Draws the sprites left waiting when the list ends.
    flushBatch();
    batching = false;
    // Ageing comes after drawing, when everything used in this frame carries its stamp.
    glyphs.endFrame();
    forgetUnused();
}

SDL_Rect SceneDrawer::cellRect(int cell) const {
    // The cell number is not checked here; it must be a valid index into the atlas.
    const draw::Atlas::Cell& c = glyphs.atlasIndex().cells()[static_cast<std::size_t>(cell)];
    return {c.x, c.y, c.w, c.h};
}

void SceneDrawer::tint(SDL_Texture* t, draw::Rgba c) {
    SDL_Color s = sdl(c);
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
}

void SceneDrawer::addToBatch(const draw::Sprite& s) {
    const draw::Atlas& a = glyphs.atlasIndex();
    SDL_Rect cell = cellRect(s.cell);
    float aw = static_cast<float>(a.width()), ah = static_cast<float>(a.height());
    // Texture positions run from 0 to 1: a cell at 256, 64 wide, in an atlas of 1024 spans 0.25 to
    // 0.3125.
    float u0 = static_cast<float>(cell.x) / aw, u1 = static_cast<float>(cell.x + cell.w) / aw;
    float v0 = static_cast<float>(cell.y) / ah, v1 = static_cast<float>(cell.y + cell.h) / ah;
    // Swapping the left and right texture edges mirrors the picture without moving its corners.
    if (s.flipX)
        std::swap(u0, u1);
    SDL_Color c = sdl(s.tint);
    // Screen y points down, so this turn is clockwise for a positive angle, as SDL's copies turn.
    float an = s.angle * pi / 180, ca = std::cos(an), sa = std::sin(an);
    const draw::Rect& d = s.rect;
    float cx = d.x + d.w / 2, cy = d.y + d.h / 2, hw = d.w / 2, hh = d.h / 2;
    auto corner = [&](float x, float y, float u, float v) {
        // Turns the corner about the centre: at 90 degrees the top-left one moves to the top
        // right.
        return SDL_Vertex{{cx + x * ca - y * sa, cy + x * sa + y * ca}, c, {u, v}};
    };
    SDL_Vertex tl = corner(-hw, -hh, u0, v0), tr = corner(hw, -hh, u1, v0), br = corner(hw, hh, u1, v1),
               bl = corner(-hw, hh, u0, v1);
    // Two triangles sharing the diagonal from top left to bottom right, six vertices a sprite, as
    // the batch is drawn without an index list.
    batch.insert(batch.end(), {tl, tr, br, tl, br, bl});
}

void SceneDrawer::flushBatch() {
    if (!batch.empty())
        SDL_RenderGeometry(ren, glyphs.atlasTexture(), batch.data(), static_cast<int>(batch.size()), nullptr,
                           0);
    batch.clear();
}

void SceneDrawer::fillRect(const SDL_FRect& r, draw::Rgba c) {
    SDL_Color s = sdl(c);
    // An opaque fill looks the same without blending, so the blend is left out.
    SDL_SetRenderDrawBlendMode(ren, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(ren, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(ren, &r);
}

void SceneDrawer::sea(const draw::Sea& s) {
    // The picture is rebuilt only when the base colour changes.
    if (!seaTexture || !(s.base == seaColour)) {
        if (seaTexture)
            SDL_DestroyTexture(seaTexture);
        seaColour = s.base;
        std::vector<std::uint8_t> px = draw::seaPicture(s.base);
        seaTexture = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       draw::seaWidth, draw::seaHeight);
        if (seaTexture) {
            // The row length is in bytes, at four a pixel.
            SDL_UpdateTexture(seaTexture, nullptr, px.data(), draw::seaWidth * 4);
            SDL_SetTextureScaleMode(seaTexture, SDL_ScaleModeLinear);
        }
    }
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    // This wipes the whole target, so whatever was drawn before the sea is lost and anything
    // outside its box is black.
    SDL_RenderClear(ren);
    SDL_FRect r = sdl(s.rect);
    copy(seaTexture, nullptr, r, 0, SDL_FLIP_NONE);
}

void SceneDrawer::fill(const draw::Fill& f) {
    // Without a round shape in the atlas, boxes get square corners.
    if (f.radius <= 0 || roundCell < 0) {
        fillRect(sdl(f.rect), f.colour);
        return;
    }
    // Nine slices of the round shape, so the corners stay round however the box is stretched.
    SDL_Texture* t = glyphs.atlasTexture();
    tint(t, f.colour);
    SDL_Rect cell = cellRect(roundCell);
    const draw::Rect& r = f.rect;
    // Limited to half of each side, so opposite corners never overlap: radius 20 in a 100 x 30 box
    // becomes 15.
    float rad = std::min({f.radius, r.w / 2, r.h / 2});
    int c4 = cell.w / 4; // the shape's corners are a quarter of its side
    // Four cuts on each axis bound three slices; the source cuts pair with the target cuts below
    // by index.
    int sx[4] = {0, c4, cell.w - c4, cell.w}, sy[4] = {0, c4, cell.h - c4, cell.h};
    // Whole pixels, so neighbouring slices meet without a seam.
    float dx[4] = {std::round(r.x), std::round(r.x + rad), std::round(r.x + r.w - rad),
                   std::round(r.x + r.w)};
    float dy[4] = {std::round(r.y), std::round(r.y + rad), std::round(r.y + r.h - rad),
                   std::round(r.y + r.h)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SDL_Rect src{cell.x + sx[i], cell.y + sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // A middle slice has no size when the radius is half the side.
            if (dst.w > 0 && dst.h > 0)
                copy(t, &src, dst, 0, SDL_FLIP_NONE);
        }
}

void SceneDrawer::sprite(const draw::Sprite& s) {
    if (s.rect.w <= 0 || s.rect.h <= 0)
        return;
    // Partly revealed sprites cannot join the batch, which holds only full quads.
    if (s.reveal == draw::Reveal::Whole && batching) {
        addToBatch(s);
        return;
    }
    // Keeps the order, since this sprite is drawn at once.
    flushBatch();
    SDL_Texture* t = glyphs.atlasTexture();
    SDL_Rect cell = cellRect(s.cell);
    SDL_FRect box = sdl(s.rect);
    float k = std::clamp(s.amount, 0.0f, 1.0f);
    switch (s.reveal) {
    case draw::Reveal::Whole:
        tint(t, s.tint);
        copy(t, &cell, box, s.angle, s.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    case draw::Reveal::Horizontal:
    case draw::Reveal::Vertical: {
        // Horizontal reveals grow from the left, vertical ones from the bottom.
        SDL_Rect src = cell;
        SDL_FRect dst = box;
        if (s.reveal == draw::Reveal::Horizontal) {
            // Source and target shrink together, so the picture is uncovered, not squeezed: half
            // of a 64-wide cell shows 32 columns at half the width. At least one column is kept,
            // so the source is never empty.
            src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(cell.w) * k)));
            dst.w = box.w * k;
        } else {
            src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(cell.h) * k)));
            // Keeps the bottom rows, and the target's lower edge stays where it was.
            src.y = cell.y + cell.h - src.h;
            dst.h = box.h * k;
            dst.y = box.y + box.h - dst.h;
        }
        tint(t, s.tint);
        copy(t, &src, dst, 0, SDL_FLIP_NONE);
        return;
    }
    case draw::Reveal::Radial:
        break;
    }
    // Radial: a fan from the centre, clockwise from twelve o'clock, like a clock running down.
    const int steps = 64;
    // A full turn has 64 slices, so a quarter uses 16; an amount of 0 still makes one, with no
    // area.
    int n = std::max(1, static_cast<int>(std::ceil(steps * k)));
    std::vector<SDL_Vertex> v;
    v.reserve(static_cast<std::size_t>(n) * 3);
    SDL_Color col = sdl(s.tint);
    float aw = static_cast<float>(glyphs.atlasIndex().width()),
          ah = static_cast<float>(glyphs.atlasIndex().height());
    auto uv = [&](float u, float w) {
        return SDL_FPoint{(static_cast<float>(cell.x) + u * static_cast<float>(cell.w)) / aw,
                          (static_cast<float>(cell.y) + w * static_cast<float>(cell.h)) / ah};
    };
    auto point = [&](float a) {
        float dx = std::sin(a), dy = -std::cos(a);
        // Project the ray onto the box edge so corners fill too.
        float m = 1 / std::max(std::fabs(dx), std::fabs(dy));
        float u = 0.5f + dx * m * 0.5f, w = 0.5f + dy * m * 0.5f;
        return SDL_Vertex{{box.x + u * box.w, box.y + w * box.h}, col, uv(u, w)};
    };
    SDL_Vertex centre{{box.x + box.w / 2, box.y + box.h / 2}, col, uv(0.5f, 0.5f)};
    for (int i = 0; i < n; ++i) {
        // Each slice ends at the angle where the next starts, so no gaps show.
        float a0 = 2 * pi * k * static_cast<float>(i) / static_cast<float>(n);
        float a1 = 2 * pi * k * static_cast<float>(i + 1) / static_cast<float>(n);
        v.push_back(centre);
        v.push_back(point(a0));
        v.push_back(point(a1));
    }
    // The tint travels in the vertices, so the texture's own is set to neutral.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(ren, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SceneDrawer::text(const draw::Text& t) {
    // The size is rounded to whole pixels, so nearly equal sizes share a cached texture.
    const Tex& tex = glyphs.text(t.text, static_cast<int>(std::lround(t.size)), t.bold);
    if (!tex.texture)
        return;
    // The cached texture is shared by every run with the same text, so its colour is set before
    // each draw.
    tint(tex.texture, t.colour);
    // Left is the default. Centred text 60 wide in a box of 100 starts 20 in; wider text sticks
    // out on both sides, as nothing clips it.
    float w = static_cast<float>(tex.w), x = t.box.x;
    if (t.align == draw::Align::Centre)
        x = t.box.x + (t.box.w - w) / 2;
    else if (t.align == draw::Align::Right)
        x = t.box.x + t.box.w - w;
    SDL_FRect d{x, t.box.y + t.box.h / 2 - static_cast<float>(tex.h) / 2, w, static_cast<float>(tex.h)};
    SDL_RenderCopyF(ren, tex.texture, nullptr, &d);
}

void SceneDrawer::particles(const draw::Particles& p) {
    SDL_Texture* t = glyphs.atlasTexture();
    SDL_Rect cell = cellRect(p.cell);
    SDL_Color col = sdl(p.colour);
    // The colour is the same for all particles, so it is set once; only the alpha changes inside
    // the loop.
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    for (const draw::Particle& q : p.items) {
        // The two alphas multiply: 0.5 times 0.5 is 0.25, sent as 64.
        SDL_SetTextureAlphaMod(t, byte(q.alpha * p.colour.a));
        SDL_FRect r{q.x - q.size / 2, q.y - q.size / 2, q.size, q.size};
        // A direct copy, so particles neither fill the cache of prepared pictures nor use up its
        // budget.
        SDL_RenderCopyExF(ren, t, &cell, &r, q.angle, nullptr, SDL_FLIP_NONE);
    }
}

} // namespace reef::desktop
