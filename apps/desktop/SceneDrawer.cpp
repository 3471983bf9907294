#include "SceneDrawer.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Image.hpp"
#include "platform/Messages.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/RectTransform.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/Text.hpp"
#include "platform/TextMesh.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace reef::desktop {

namespace {

const float pi = 3.14159265f;

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color sdl(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The pose that the object's playing clips give it now; `hidden` when a clip hides it while it plays.
ClipPose poseOf(const SceneObject& o, double now, bool& hidden) {
    ClipPose pose;
    auto apply = [&](ClipRef clip, double start, bool playing) {
        if (!clip)
            return;
        ClipPose p = sampleClip(*clip, static_cast<float>(now - start));
        pose.position = pose.position + p.position;
        pose.scale = {pose.scale.x * p.scale.x, pose.scale.y * p.scale.y, pose.scale.z * p.scale.z};
        pose.rotation = pose.rotation + p.rotation;
        pose.alpha *= p.alpha;
        if (!clip->active && playing)
            hidden = true;
    };
    if (const Animation* a = o.get<Animation>(); a && a->enabled())
        apply(a->current, a->startTime, a->isPlaying());
    if (const Animator* a = o.get<Animator>(); a && a->enabled() && a->current)
        apply(a->current, a->startTime,
              a->current->loop || now < a->startTime + static_cast<double>(a->current->length));
    return pose;
}

// A fixed pseudo-random number in [0, 1) for particle `i` of a system (the same every frame).
float jitter(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65536.0f;
}

} // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, Glyphs& g) : ren(renderer), glyphs(g) {
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SceneDrawer::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                       SDL_RendererFlip flip) {
    if (!t || dst.w < 0.5f || dst.h < 0.5f)
        return;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    int sw = src ? src->w : tw, sh = src ? src->h : th;
    int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    bool plain = w == sw && h == sh && angle == 0 && flip == SDL_FLIP_NONE;
    if (!software || plain || static_cast<long>(w) * h > 4'000'000) {
        SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
        return;
    }
    // The software renderer scales and turns a picture anew on every copy, which is most of a frame's
    // cost; a picture already at its drawn size and angle is only blended. Most sprites keep both.
    // Whole degrees: a wiggling copy swings through a few angles, shared by every copy of its kind.
    int turn = static_cast<int>(std::lround(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0))) % 360;
    BakeKey key{t, src ? src->x : 0, src ? src->y : 0, sw, sh, w, h, turn, static_cast<int>(flip)};
    auto it = baked.find(key);
    if (it == baked.end() && bakeBudget >= 0 && bakesThisFrame >= bakeBudget) {
        // Things that move every frame would be prepared anew every frame: past a budget, draw directly.
        SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
        return;
    }
    if (it == baked.end()) {
        ++bakeCount;
        ++bakesThisFrame;
        double a = turn * pi / 180;
        int bw = static_cast<int>(std::ceil(std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))));
        int bh = static_cast<int>(std::ceil(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a))));
        SDL_Texture* out = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
        if (!out) {
            SDL_RenderCopyExF(ren, t, src, &dst, angle, nullptr, flip);
            return;
        }
        SDL_Texture* old = SDL_GetRenderTarget(ren);
        SDL_SetRenderTarget(ren, out);
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
        SDL_RenderClear(ren);
        Uint8 r, g, b, al;
        SDL_BlendMode mode;
        SDL_GetTextureColorMod(t, &r, &g, &b);
        SDL_GetTextureAlphaMod(t, &al);
        SDL_GetTextureBlendMode(t, &mode);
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
    SDL_SetTextureColorMod(it->second.texture, r, g, b);
    SDL_SetTextureAlphaMod(it->second.texture, al);
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    SDL_Rect out{static_cast<int>(std::lround(cx - it->second.w / 2.0f)),
                 static_cast<int>(std::lround(cy - it->second.h / 2.0f)), it->second.w, it->second.h};
    SDL_RenderCopy(ren, it->second.texture, nullptr, &out);
}

bool SceneDrawer::addToBatch(const std::string& glyph, const SDL_FRect& d, double angle,
                             SDL_RendererFlip flip, SDL_Color c) {
    SDL_Texture* atlas = nullptr;
    SDL_FRect uv;
    if (!glyphs.atlasCell(glyph, atlas, uv))
        return false;
    if (batchTexture && batchTexture != atlas)
        flushBatch();
    batchTexture = atlas;
    float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
    if (flip == SDL_FLIP_HORIZONTAL)
        std::swap(u0, u1);
    // Screen y points down, so this turn is clockwise for a positive angle, as SDL's copies turn.
    float a = static_cast<float>(angle) * pi / 180, ca = std::cos(a), sa = std::sin(a);
    float cx = d.x + d.w / 2, cy = d.y + d.h / 2, hw = d.w / 2, hh = d.h / 2;
    auto corner = [&](float x, float y, float u, float v) {
        return SDL_Vertex{{cx + x * ca - y * sa, cy + x * sa + y * ca}, c, {u, v}};
    };
    SDL_Vertex tl = corner(-hw, -hh, u0, v0), tr = corner(hw, -hh, u1, v0), br = corner(hw, hh, u1, v1),
               bl = corner(-hw, hh, u0, v1);
    batch.insert(batch.end(), {tl, tr, br, tl, br, bl});
    return true;
}

void SceneDrawer::flushBatch() {
    if (!batch.empty())
        SDL_RenderGeometry(ren, batchTexture, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
    batch.clear();
    batchTexture = nullptr;
}

void SceneDrawer::forgetUnused() {
    ++frameCount;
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
    for (auto& [k, b] : baked)
        SDL_DestroyTexture(b.texture);
    if (sea)
        SDL_DestroyTexture(sea);
}

void SceneDrawer::fillRect(const SDL_FRect& r, Color c) {
    SDL_Color s = sdl(c);
    SDL_SetRenderDrawBlendMode(ren, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(ren, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(ren, &r);
}

void SceneDrawer::background(const Engine& e) {
    Camera* cam = e.mainCamera();
    Color base = cam ? cam->backgroundColor : Color{0.05f, 0.2f, 0.4f, 1};
    if (!sea || !(base == seaColor)) {
        // A tall thin gradient, stretched over the screen: light near the surface, deep below, with a
        // few faint shafts of light. Made once per colour.
        if (sea)
            SDL_DestroyTexture(sea);
        seaColor = base;
        const int w = 48, h = 256;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<std::uint32_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float v = static_cast<float>(y) / (h - 1), u = static_cast<float>(x) / (w - 1);
                float light = 1.35f - 0.75f * v;
                float shaft =
                    0.06f * (1 - v) * std::max(0.0f, std::sin((u * 3.1f + v * 0.8f) * pi * 2) - 0.3f);
                auto ch = [&](float c) {
                    return static_cast<std::uint32_t>(byte(c * light + 0.04f * (1 - v) + shaft));
                };
                px[y * (s->pitch / 4) + x] = 0xFF000000u | ch(base.r) << 16 | ch(base.g) << 8 | ch(base.b);
            }
        sea = SDL_CreateTextureFromSurface(ren, s);
        SDL_FreeSurface(s);
        if (sea)
            SDL_SetTextureScaleMode(sea, SDL_ScaleModeLinear);
    }
    copy(sea, nullptr, {0, 0, static_cast<float>(outW), static_cast<float>(outH)}, 0, SDL_FLIP_NONE);
}

void SceneDrawer::draw(Engine& e) {
    outW = e.screenWidth();
    outH = e.screenHeight();
    now = static_cast<float>(e.time().time);
    drawnList.clear();
    items.clear();
    canvases.clear();
    Camera* cam = e.mainCamera();
    float ortho = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 5;
    ppu = static_cast<float>(outH) / (2 * ortho);
    camera = cam ? cam->transform().position() : Vec3{};

    WorldFrame root;
    for (SceneObject* r : e.roots())
        collectWorld(*r, root, e.time().time);
    // Far to near: the larger the depth, the farther; the sorting order, then hierarchy order, breaks ties.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.frame.position.z != b.frame.position.z)
            return a.frame.position.z > b.frame.position.z;
        return a.sortingOrder < b.sortingOrder;
    });
    // The sea is drawn unless the farthest thing is an opaque picture that covers the whole screen anyway.
    if (items.empty() || !coversScreen(items.front())) {
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        background(e);
    }
    batching = !software || batchAlways;
    for (const WorldItem& item : items)
        drawWorldItem(item);
    flushBatch();
    batching = false;

    std::stable_sort(canvases.begin(), canvases.end(), [](const SceneObject* a, const SceneObject* b) {
        return a->get<Canvas>()->sortingOrder < b->get<Canvas>()->sortingOrder;
    });
    for (const SceneObject* c : canvases) {
        UiFrame f;
        drawUi(*c, f, c->get<Canvas>()->scaleFactor(), e.time().time);
    }
    hostLayer(e);
    glyphs.endFrame();
    forgetUnused();
}

void SceneDrawer::collectWorld(const SceneObject& o, const WorldFrame& parent, double t) {
    if (!o.activeInHierarchy())
        return;
    if (o.get<Canvas>()) {
        canvases.push_back(&o);
        return;
    }
    bool hidden = false;
    ClipPose pose = poseOf(o, t, hidden);
    if (hidden)
        return;
    const Transform& tr = o.transform;
    WorldFrame f;
    f.position = parent.position + parent.matrix * (tr.localPosition + pose.position);
    Vec3 s = tr.localScale;
    f.matrix = parent.matrix * Mat3::fromEuler(tr.localEulerAngles + pose.rotation) *
               Mat3::fromScale({s.x * pose.scale.x, s.y * pose.scale.y, s.z * pose.scale.z});
    f.alpha = parent.alpha * pose.alpha;
    if (const auto* sr = o.get<SpriteRenderer>(); sr && sr->enabled() && sr->sprite)
        items.push_back({&o, f, sr->sortingOrder, 0});
    if (const auto* tm = o.get<TextMesh>(); tm && tm->enabled() && !tm->text.empty())
        items.push_back({&o, f, 0, 1});
    if (const auto* ps = o.get<ParticleSystem>(); ps && ps->enabled() && ps->isPlaying())
        items.push_back({&o, f, 0, 2});
    for (const SceneObject* c : o.children())
        collectWorld(*c, f, t);
}

void SceneDrawer::drawSprite(const Sprite& s, const SDL_FRect& r, double angle, SDL_RendererFlip flip,
                             Color c) {
    if (c.a <= 0.001f)
        return;
    SDL_Color col = sdl(c);
    if (!s.glyph.empty()) {
        const Tex& t = glyphs.emoji(s.glyph);
        if (!t.texture)
            return;
        // The glyph keeps its own proportions inside the sprite's box.
        float k = std::min(r.w / static_cast<float>(t.w), r.h / static_cast<float>(t.h));
        SDL_FRect d{r.x + (r.w - t.w * k) / 2, r.y + (r.h - t.h * k) / 2, t.w * k, t.h * k};
        if (batching && addToBatch(s.glyph, d, angle, flip, col))
            return;
        SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t.texture, col.a);
        copy(t.texture, nullptr, d, angle, flip);
        return;
    }
    if ((s.shape.empty() || s.shape == "rect") && std::fabs(angle) < 0.01) {
        // A plain rectangle needs no picture; an opaque one not even blending (backdrops cover the screen).
        fillRect(r, c);
        return;
    }
    const Tex& t = glyphs.shape(s.shape.empty() ? "rect" : s.shape);
    if (!t.texture)
        return;
    SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t.texture, col.a);
    if (s.shape == "roundrect" && std::fabs(angle) < 0.01) {
        // Nine slices, so the corners stay round however the box is stretched.
        float c32 = static_cast<float>(t.w) / 4;
        float rad = std::min({r.w / 2, r.h / 2, std::max(6.0f, std::min(r.w, r.h) * 0.22f)});
        float sx[4] = {0, c32, t.w - c32, static_cast<float>(t.w)};
        // Whole pixels, so neighbouring slices meet without a seam.
        float dx[4] = {std::round(r.x), std::round(r.x + rad), std::round(r.x + r.w - rad),
                       std::round(r.x + r.w)};
        float dy[4] = {std::round(r.y), std::round(r.y + rad), std::round(r.y + r.h - rad),
                       std::round(r.y + r.h)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                SDL_Rect src{static_cast<int>(sx[i]), static_cast<int>(sx[j]),
                             static_cast<int>(sx[i + 1] - sx[i]), static_cast<int>(sx[j + 1] - sx[j])};
                SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                if (dst.w > 0 && dst.h > 0)
                    copy(t.texture, &src, dst, 0, SDL_FLIP_NONE);
            }
        return;
    }
    copy(t.texture, nullptr, r, angle, flip);
}

bool SceneDrawer::coversScreen(const WorldItem& item) const {
    if (item.kind != 0)
        return false;
    const auto* sr = item.object->get<SpriteRenderer>();
    const Sprite& s = *sr->sprite;
    const Mat3& m = item.frame.matrix;
    if (!s.glyph.empty() || (s.shape != "rect" && !s.shape.empty()) ||
        sr->color.a * s.color.a * item.frame.alpha < 1 || std::fabs(m.m[0][1]) > 1e-4f ||
        std::fabs(m.m[1][0]) > 1e-4f)
        return false;
    float cx = static_cast<float>(outW) / 2 + (item.frame.position.x - camera.x) * ppu;
    float cy = static_cast<float>(outH) / 2 - (item.frame.position.y - camera.y) * ppu;
    float hw = std::fabs(s.size.x * m.m[0][0]) * ppu / 2, hh = std::fabs(s.size.y * m.m[1][1]) * ppu / 2;
    return cx - hw <= 0 && cy - hh <= 0 && cx + hw >= static_cast<float>(outW) &&
           cy + hh >= static_cast<float>(outH);
}

void SceneDrawer::drawWorldItem(const WorldItem& item) {
    const SceneObject& o = *item.object;
    const WorldFrame& f = item.frame;
    float cx = static_cast<float>(outW) / 2 + (f.position.x - camera.x) * ppu;
    float cy = static_cast<float>(outH) / 2 - (f.position.y - camera.y) * ppu;
    Vec3 ax = f.matrix * Vec3{1, 0, 0}, ay = f.matrix * Vec3{0, 1, 0};
    float sx = std::hypot(ax.x, ax.y), sy = std::hypot(ay.x, ay.y);
    float det = ax.x * ay.y - ax.y * ay.x;
    // Screen y points down, so a turn the world sees counter-clockwise is clockwise here.
    double angle = -std::atan2(ax.y, ax.x) * 180.0 / pi;
    if (item.kind == 0) {
        const auto* sr = o.get<SpriteRenderer>();
        const Sprite& s = *sr->sprite;
        float w = s.size.x * sx * ppu, h = s.size.y * sy * ppu;
        SDL_FRect r{cx - w / 2, cy - h / 2, w, h};
        bool flip = sr->flipX != (det < 0);
        Color c = mul(sr->color, s.color);
        c.a *= f.alpha;
        if (s.glyph.empty())
            flushBatch();
        drawSprite(s, r, angle, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, c);
        drawnList.push_back({Drawn::Kind::Sprite, &o, r});
    } else if (item.kind == 1) {
        flushBatch();
        const auto* tm = o.get<TextMesh>();
        int px = static_cast<int>(std::lround(tm->characterSize * sy * ppu));
        if (px < 4)
            return;
        Color c = tm->color;
        c.a *= f.alpha;
        std::vector<std::string> lines = glyphs.wrap(tm->text, px, tm->bold, 0);
        float lineH = static_cast<float>(px) * 1.2f;
        float total = lineH * static_cast<float>(lines.size());
        float top = cy - total / 2;
        if (tm->anchor.find("upper") != std::string::npos)
            top = cy;
        else if (tm->anchor.find("lower") != std::string::npos)
            top = cy - total;
        float widest = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            float w = glyphs.width(lines[i], px, tm->bold);
            widest = std::max(widest, w);
            float x = cx - w / 2;
            if (tm->anchor.find("left") != std::string::npos)
                x = cx;
            else if (tm->anchor.find("right") != std::string::npos)
                x = cx - w;
            glyphs.drawLine(lines[i], x, top + lineH * (static_cast<float>(i) + 0.5f), px, tm->bold, sdl(c));
        }
        drawnList.push_back({Drawn::Kind::TextMesh, &o, {cx - widest / 2, top, widest, total}});
    } else {
        flushBatch();
        const auto* ps = o.get<ParticleSystem>();
        drawParticles(o, cx, cy, ps->radius * sy * ppu, f.alpha, now);
    }
}

void SceneDrawer::drawParticles(const SceneObject& o, float cx, float cy, float radiusPx, float alpha,
                                double t) {
    const auto* ps = o.get<ParticleSystem>();
    float dur = ps->duration > 0 ? ps->duration : 1;
    float age = static_cast<float>(t - ps->startTime);
    bool bubbles = ps->kind == "bubbles";
    const Tex& tex = glyphs.shape(bubbles ? "ring" : "star");
    if (!tex.texture)
        return;
    SDL_Color col = sdl(ps->color);
    SDL_SetTextureColorMod(tex.texture, col.r, col.g, col.b);
    int count = std::clamp(ps->count, 0, 200);
    for (int i = 0; i < count; ++i) {
        // Each particle starts a little later than the one before, so a looping system never pulses.
        float k = (age / dur) + (ps->loop ? jitter(i, 3) : jitter(i, 3) * 0.25f);
        if (ps->loop)
            k -= std::floor(k);
        if (k < 0 || k > 1)
            continue;
        float x, y, size, a;
        if (bubbles) {
            float sway = std::sin((k * 3 + jitter(i, 1)) * pi * 2) * radiusPx * 0.12f;
            x = cx + (jitter(i, 1) * 2 - 1) * radiusPx * 0.6f + sway;
            y = cy - k * radiusPx * (1.2f + jitter(i, 2));
            size = radiusPx * (0.12f + 0.14f * jitter(i, 4));
            a = 0.85f * (1 - k * k);
        } else {
            float dir = static_cast<float>(i) * 2.39996f + jitter(i, 1);
            float dist = radiusPx * (0.25f + 0.75f * k) * (0.6f + 0.4f * jitter(i, 2));
            x = cx + std::cos(dir) * dist;
            y = cy - std::sin(dir) * dist;
            size = radiusPx * 0.28f * (1 - 0.5f * k);
            a = 1 - k;
        }
        SDL_SetTextureAlphaMod(tex.texture, byte(a * alpha * ps->color.a));
        SDL_FRect r{x - size / 2, y - size / 2, size, size};
        SDL_RenderCopyExF(ren, tex.texture, nullptr, &r, bubbles ? 0.0 : k * 90.0, nullptr, SDL_FLIP_NONE);
    }
    drawnList.push_back(
        {Drawn::Kind::Particles, &o, {cx - radiusPx, cy - radiusPx, radiusPx * 2, radiusPx * 2}});
}

void SceneDrawer::drawImage(const SceneObject& o, const SDL_FRect& r, Color c) {
    const auto* img = o.get<Image>();
    if (c.a <= 0.001f || r.w <= 0 || r.h <= 0)
        return;
    float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
    bool filled = img->fillMethod != "none";
    if (filled && fill <= 0)
        return;
    const Sprite* s = img->sprite;
    if (s)
        c = mul(c, s->color);
    SDL_FRect box = r;
    const Tex* tex = nullptr;
    if (s && !s->glyph.empty()) {
        tex = &glyphs.emoji(s->glyph);
        if (!tex->texture)
            return;
        if (img->preserveAspect) {
            float k = std::min(r.w / static_cast<float>(tex->w), r.h / static_cast<float>(tex->h));
            box = {r.x + (r.w - tex->w * k) / 2, r.y + (r.h - tex->h * k) / 2, tex->w * k, tex->h * k};
        }
    } else if (s && s->shape != "rect") {
        tex = &glyphs.shape(s->shape);
    }
    if (!filled || fill >= 1) {
        if (s && tex)
            drawSprite(*s, box, 0, SDL_FLIP_NONE, c);
        else
            fillRect(box, c);
        return;
    }
    const Tex& t = tex && tex->texture ? *tex : glyphs.shape("rect");
    SDL_Color col = sdl(c);
    if (img->fillMethod == "horizontal" || img->fillMethod == "vertical") {
        bool h = img->fillMethod == "horizontal";
        // Horizontal fills grow from the left, vertical ones from the bottom.
        SDL_Rect src{0, 0, t.w, t.h};
        SDL_FRect dst = box;
        if (h) {
            src.w = std::max(1, static_cast<int>(std::lround(t.w * fill)));
            dst.w = box.w * fill;
        } else {
            src.h = std::max(1, static_cast<int>(std::lround(t.h * fill)));
            src.y = t.h - src.h;
            dst.h = box.h * fill;
            dst.y = box.y + box.h - dst.h;
        }
        SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t.texture, col.a);
        copy(t.texture, &src, dst, 0, SDL_FLIP_NONE);
        return;
    }
    // Radial: a fan from the centre, clockwise from twelve o'clock, like a clock running down.
    const int steps = 64;
    int n = std::max(1, static_cast<int>(std::ceil(steps * fill)));
    std::vector<SDL_Vertex> v;
    v.reserve(static_cast<std::size_t>(n) * 3);
    float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    auto point = [&](float a) {
        float dx = std::sin(a), dy = -std::cos(a);
        // Project the ray onto the box edge so corners fill too.
        float k = 1 / std::max(std::fabs(dx), std::fabs(dy));
        float u = 0.5f + dx * k * 0.5f, w = 0.5f + dy * k * 0.5f;
        return SDL_Vertex{{box.x + u * box.w, box.y + w * box.h}, col, {u, w}};
    };
    SDL_Vertex centre{{cx, cy}, col, {0.5f, 0.5f}};
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * pi * fill * static_cast<float>(i) / static_cast<float>(n);
        float a1 = 2 * pi * fill * static_cast<float>(i + 1) / static_cast<float>(n);
        v.push_back(centre);
        v.push_back(point(a0));
        v.push_back(point(a1));
    }
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_RenderGeometry(ren, t.texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SceneDrawer::drawText(const SceneObject& o, const SDL_FRect& r, Color c, float pxf) {
    const auto* txt = o.get<Text>();
    int px = static_cast<int>(std::lround(pxf));
    if (px < 4 || c.a <= 0.001f)
        return;
    std::vector<std::string> lines = glyphs.wrap(txt->text, px, txt->bold, r.w);
    float lineH = static_cast<float>(px) * 1.2f;
    float total = lineH * static_cast<float>(lines.size());
    float top = r.y + (r.h - total) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float w = glyphs.width(lines[i], px, txt->bold);
        float x = r.x + (r.w - w) / 2;
        if (txt->alignment == "left")
            x = r.x;
        else if (txt->alignment == "right")
            x = r.x + r.w - w;
        glyphs.drawLine(lines[i], x, top + lineH * (static_cast<float>(i) + 0.5f), px, txt->bold, sdl(c));
    }
}

void SceneDrawer::drawUi(const SceneObject& o, const UiFrame& parent, float factor, double t) {
    if (!o.activeInHierarchy())
        return;
    bool hidden = false;
    ClipPose pose = poseOf(o, t, hidden);
    if (hidden)
        return;
    ScreenRect sr;
    if (!Canvas::screenRect(o, sr))
        return;
    // To output pixels from the top-left, then through the poses of the ancestors.
    SDL_FRect raw{sr.x, static_cast<float>(outH) - sr.y - sr.h, sr.w, sr.h};
    UiFrame f = parent;
    SDL_FRect r{raw.x * f.sx + f.tx, raw.y * f.sy + f.ty, raw.w * f.sx, raw.h * f.sy};
    const RectTransform* rt = o.get<RectTransform>();
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    float pvx = r.x + r.w * pivot.x, pvy = r.y + r.h * (1 - pivot.y);
    // The element's own pose: scale about its pivot, then the offset (canvas units, y up).
    f.sx *= pose.scale.x;
    f.sy *= pose.scale.y;
    f.tx = (f.tx - pvx) * pose.scale.x + pvx + pose.position.x * factor;
    f.ty = (f.ty - pvy) * pose.scale.y + pvy - pose.position.y * factor;
    f.alpha *= pose.alpha;
    f.fontScale *= std::fabs(o.transform.localScale.y);
    r = {raw.x * f.sx + f.tx, raw.y * f.sy + f.ty, raw.w * f.sx, raw.h * f.sy};
    if (const auto* b = o.get<Button>(); b && b->enabled()) {
        if (!b->interactable)
            f.tint = mul(f.tint, {0.62f, 0.62f, 0.62f, 0.7f});
        else if (b->pressed)
            f.tint = mul(f.tint, {0.78f, 0.78f, 0.78f, 1});
    }
    if (const auto* img = o.get<Image>(); img && img->enabled()) {
        Color c = mul(img->color, f.tint);
        c.a *= f.alpha;
        drawImage(o, r, c);
        drawnList.push_back({Drawn::Kind::Image, &o, r});
    }
    if (const auto* txt = o.get<Text>(); txt && txt->enabled() && !txt->text.empty()) {
        Color c = mul(txt->color, f.tint);
        c.a *= f.alpha;
        drawText(o, r, c, static_cast<float>(txt->fontSize) * factor * f.fontScale * std::fabs(f.sy));
        drawnList.push_back({Drawn::Kind::Text, &o, r});
    }
    if (const auto* ps = o.get<ParticleSystem>(); ps && ps->enabled() && ps->isPlaying())
        drawParticles(o, r.x + r.w / 2, r.y + r.h / 2, ps->radius * factor * f.fontScale * std::fabs(f.sy),
                      f.alpha, t);
    for (const SceneObject* c : o.children())
        drawUi(*c, f, factor, t);
}

void SceneDrawer::hostLayer(Engine& e) {
    NativeHost& host = e.host();
    float w = static_cast<float>(outW), h = static_cast<float>(outH);
    // A phone banner is about a twelfth of the screen's width tall, at the bottom edge.
    float unit = std::min(w, h * 9 / 16);
    if (host.bannerShown()) {
        float bh = std::round(std::max(24.0f, unit * 0.14f));
        SDL_FRect r{0, h - bh, w, bh};
        fillRect(r, {0.12f, 0.12f, 0.14f, 0.96f});
        fillRect({0, h - bh, w, 2}, {0.9f, 0.75f, 0.2f, 1});
        int px = static_cast<int>(bh * 0.4f);
        std::string label = "Advert banner";
        glyphs.drawLine(label, (w - glyphs.width(label, px, true)) / 2, h - bh / 2, px, true,
                        SDL_Color{235, 235, 235, 255});
        drawnList.push_back({Drawn::Kind::Banner, nullptr, r});
    }
    std::string what = host.overlay();
    if (!what.empty()) {
        SDL_FRect r{0, 0, w, h};
        fillRect(r, {0.02f, 0.02f, 0.05f, 0.92f});
        int big = static_cast<int>(unit * 0.08f), small = static_cast<int>(unit * 0.05f);
        glyphs.drawLine(what, (w - glyphs.width(what, big, true)) / 2, h * 0.42f, big, true,
                        SDL_Color{255, 255, 255, 255});
        int left = static_cast<int>(std::ceil(std::max(0.0f, host.overlaySecondsLeft())));
        std::string count = left > 0 ? std::to_string(left) + " s" : "closing";
        glyphs.drawLine(count, (w - glyphs.width(count, small, false)) / 2, h * 0.52f, small, false,
                        SDL_Color{255, 210, 90, 255});
        drawnList.push_back({Drawn::Kind::Overlay, nullptr, r});
    }
}

} // namespace reef::desktop
