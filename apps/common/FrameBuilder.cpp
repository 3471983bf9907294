/*
 * Turns the engine's scene into one frame of drawing commands and press rectangles. The outer
 * `build` has the inner one describe the game on its own screen, then moves the result into the
 * window and adds bands. The inner one gathers world objects and canvases, sorts and draws the
 * world, then the canvases, then the host's overlays. Time, scale and camera position are members
 * set at its start, which the drawing methods read, so those work only within a build. The
 * returned frame is a member too and is overwritten by the next build.
 */
#include "FrameBuilder.hpp"

#include "Utf8.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/Poses.hpp"
#include "platform/RectTransform.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/Text.hpp"
#include "platform/TextMesh.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace reef::draw {

namespace {

const float pi = 3.14159265f;

Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Rgba rgba(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// A fixed pseudo-random number in [0, 1) for particle `i` of a system (the same every frame).
float jitter(int i, int salt) {
    // Multiplying and folding the high bits down scatters neighbouring indexes. The salt gives one
    // particle several unrelated numbers, such as its start, direction and size.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // Sixteen bits divided by 65536 give at most 65535/65536, so the result stays below 1.
    return static_cast<float>(h & 0xFFFF) / 65536.0f;
}

// Code points that change the emoji before them: the picture selector, the zero-width joiner, the
// five skin tones and the keycap.
bool joiner(char32_t cp) {
    return cp == 0xFE0F || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3;
}

/// One run of a text line: plain text or a single emoji.
struct Run {
    std::string utf8;
    bool emoji = false;
};

// Emoji are the code points the text font lacks, from the arrows up (the atlas draws them).
std::vector<Run> runsOf(const std::string& utf8, const TextMetrics& metrics) {
    std::vector<Run> out;
    // `decodeUtf8` moves `i` past the code point, so `from` is kept to copy its bytes.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t from = i;
        char32_t cp = decodeUtf8(utf8, i);
        // Woman, joiner, laptop (U+1F469 U+200D U+1F4BB) are three code points but end up as one
        // run, which is the name looked up in the atlas.
        if (joiner(cp) && !out.empty() && out.back().emoji) {
            out.back().utf8 += utf8.substr(from, i - from);
            // A joiner glues the next code point into the same picture.
            if (cp == 0x200D && i < utf8.size()) {
                std::size_t next = i;
                decodeUtf8(utf8, next);
                out.back().utf8 += utf8.substr(i, next - i);
                i = next;
            }
            continue;
        }
        // A selector that follows plain text or opens the line has no picture to change and would
        // show as a stray glyph.
        if (cp == 0xFE0F)
            continue;
        // Anything below U+2190 stays text even when the font lacks it.
        if (cp >= 0x2190 && !metrics.has(cp)) {
            out.push_back({utf8.substr(from, i - from), true});
        } else {
            // Neighbouring characters share a run, so a plain line becomes one text command
            // instead of one per letter.
            if (out.empty() || out.back().emoji)
                out.push_back({"", false});
            out.back().utf8 += utf8.substr(from, i - from);
        }
    }
    return out;
}

} // namespace

// The cells are looked up once, so the atlas has to be loaded before the builder is made.
// Otherwise they stay -1, and particles and partly filled plain images are left out.
FrameBuilder::FrameBuilder(const Atlas& a, const TextMetrics& m) : atlas(a), metrics(m) {
    starCell = atlas.find(Atlas::shapeName("star"));
    ringCell = atlas.find(Atlas::shapeName("ring"));
    rectCell = atlas.find(Atlas::shapeName("rect"));
}

void FrameBuilder::push(const SceneObject* source, decltype(Command::what) what) {
    // The order of pushing is the order of drawing: what comes later covers what came before.
    out.commands.push_back({source, std::move(what)});
}

// An emoji counts as 1.06 line heights, the same step that `line` takes. The two must change
// together, or centred and right-aligned lines with emoji shift sideways.
float FrameBuilder::lineWidth(const std::string& utf8, float px, bool bold) const {
    float w = 0;
    for (const Run& r : runsOf(utf8, metrics))
        w += r.emoji ? metrics.lineHeight(px) * 1.06f : metrics.width(r.utf8, px, bold);
    return w;
}

// Fills lines greedily, word by word. A `maxWidth` of 0 breaks at newlines alone, and a word wider
// than the limit stays whole on a line of its own.
std::vector<std::string> FrameBuilder::wrap(const std::string& utf8, float px, bool bold,
                                            float maxWidth) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The `<=` lets an empty text give one empty line, and "a\n" give "a" and an empty line, so
    // blank lines keep their height.
    while (start <= utf8.size()) {
        std::size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string current;
        std::size_t p = 0;
        while (p <= para.size()) {
            std::size_t sp = para.find(' ', p);
            std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
            // Spaces at the start of a line vanish, because an empty line takes the next word
            // without one; double spaces inside a line survive.
            std::string candidate = current.empty() ? word : current + " " + word;
            // With a limit of 100, a line measuring 60 that would grow to 115 is closed, and the
            // new word opens the next one.
            if (!current.empty() && maxWidth > 0 && lineWidth(candidate, px, bold) > maxWidth) {
                lines.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
            if (sp == std::string::npos)
                break;
            p = sp + 1;
        }
        lines.push_back(current);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// Draws one line with its vertical centre at `cy`. A single plain run with a slot is handed over
// as the whole slot plus its alignment, and `x` is then unused. Otherwise the runs are set one
// after another from `x` by their measured widths.
void FrameBuilder::line(const SceneObject* source, const std::string& utf8, float x, float cy, float px,
                        bool bold, Color c, const Rect* slot, Align align) {
    float lineH = metrics.lineHeight(px);
    std::vector<Run> runs = runsOf(utf8, metrics);
    if (slot && runs.size() == 1 && !runs[0].emoji) {
        push(source, Text{runs[0].utf8, {slot->x, cy - lineH / 2, slot->w, lineH}, px, bold, rgba(c), align});
        return;
    }
    for (const Run& r : runs) {
        if (r.emoji) {
            // At a line height of 20 the step is 21.2 and the picture 19 high, so a square cell
            // leaves 1.1 pixels on both sides.
            float w = lineH * 1.06f, h = lineH * 0.95f;
            if (int cell = atlas.find(r.utf8); cell >= 0) {
                const Atlas::Cell& k = atlas.cells()[static_cast<std::size_t>(cell)];
                float pw = h * static_cast<float>(k.w) / static_cast<float>(k.h);
                // Emoji keep their own colours in a text; only its opacity applies.
                push(source, Sprite{cell, {x + (w - pw) / 2, cy - h / 2, pw, h}, 0, false, {1, 1, 1, c.a}});
            }
            // Advances even when the atlas lacks the emoji, so the gap agrees with the width that
            // `lineWidth` measured.
            x += w;
        } else {
            float w = metrics.width(r.utf8, px, bold);
            push(source, Text{r.utf8, {x, cy - lineH / 2, w, lineH}, px, bold, rgba(c), Align::Left});
            x += w;
        }
    }
}

namespace {

// Moves a command drawn on the game's screen to its place in the window.
void shift(Command& c, float dx, float dy) {
    std::visit(
        [&](auto& w) {
            using T = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<T, Text>) {
                w.box.x += dx;
                w.box.y += dy;
            } else if constexpr (std::is_same_v<T, Particles>) {
                for (Particle& p : w.items) {
                    p.x += dx;
                    p.y += dy;
                }
            } else {
                // Sea, fill and sprite share this branch because all have a `rect`; a new kind of
                // command without one needs a branch of its own.
                w.rect.x += dx;
                w.rect.y += dy;
            }
        },
        c.what);
}

} // namespace

const Frame& FrameBuilder::build(Engine& e) {
    const ScreenFit& fit = e.screenFit();
    build(e, fit);
    // A game that fills its window needs neither the move nor the bands.
    if (fit.width == fit.windowWidth && fit.height == fit.windowHeight)
        return out;
    // The game is described on its own screen, then moved to its place in the window; the bands are
    // drawn last, over anything that strays off the game's edges (copies flying away at a win).
    float dx = static_cast<float>(fit.x), dy = static_cast<float>(fit.windowHeight - fit.y - fit.height);
    // `fit.y` counts up from the window's bottom while the frame counts down: in a window 1000
    // high, a game 800 high at y 150 gets a `dy` of 50.
    for (Command& c : out.commands)
        shift(c, dx, dy);
    // Press rectangles move by the same offset, or presses would miss what is drawn.
    for (Press& p : out.presses) {
        p.rect.x += dx;
        p.rect.y += dy;
    }
    // Set after the inner build, which uses these two as the game's own size to centre the world.
    out.width = fit.windowWidth;
    out.height = fit.windowHeight;
    Camera* cam = e.mainCamera();
    Color base = cam ? cam->backgroundColor : Color{0.05f, 0.2f, 0.4f, 1};
    // A darker shade of the background, fully opaque because the bands have to hide what lies
    // under them.
    Rgba band{base.r * 0.45f, base.g * 0.45f, base.b * 0.5f, 1};
    float gw = static_cast<float>(fit.width), gh = static_cast<float>(fit.height);
    float ww = static_cast<float>(fit.windowWidth), wh = static_cast<float>(fit.windowHeight);
    // The side bands take the full height, and the upper and lower ones just the width between
    // them, so no two overlap. Bands without area are dropped.
    for (Rect r : {Rect{0, 0, dx, wh}, Rect{dx + gw, 0, ww - dx - gw, wh}, Rect{dx, 0, gw, dy},
                   Rect{dx, dy + gh, gw, wh - dy - gh}})
        if (r.w > 0 && r.h > 0)
            push(nullptr, Fill{r, band, 0});
    return out;
}

void FrameBuilder::build(Engine& e, const ScreenFit& fit) {
    out.width = fit.width;
    out.height = fit.height;
    out.commands.clear();
    out.presses.clear();
    items.clear();
    canvases.clear();
    now = e.time().time;
    Camera* cam = e.mainCamera();
    // The fallback also keeps the division below from meeting zero.
    float ortho = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 5;
    // Pixels per world unit: half the height shows `ortho` units, so 1000 pixels at size 5 give
    // 100.
    ppu = static_cast<float>(out.height) / (2 * ortho);
    camera = cam ? cam->transform().position() : Vec3{};

    for (SceneObject* r : e.roots()) {
        // Decided per root and read by `collectWorld` for the whole tree under it.
        windowed = cam && cam->zooms(*r) ? cam : nullptr;
        collectWorld(*r, Poses::root(*r));
    }
    windowed = nullptr;
    // Far to near: the larger the depth, the farther; the sorting order, then hierarchy order, breaks ties.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.frame.position.z != b.frame.position.z)
            return a.frame.position.z > b.frame.position.z;
        return a.sortingOrder < b.sortingOrder;
    });
    // The sea is drawn unless the farthest thing is an opaque picture that covers the whole screen anyway.
    if (items.empty() || !coversScreen(items.front())) {
        Color base = cam ? cam->backgroundColor : Color{0.05f, 0.2f, 0.4f, 1};
        push(nullptr, Sea{{0, 0, static_cast<float>(out.width), static_cast<float>(out.height)}, rgba(base)});
    }
    for (const WorldItem& item : items)
        worldItem(item);

    // Canvases come after the whole world and so lie over it. The stable sort leaves those of
    // equal order as the hierarchy has them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const SceneObject* a, const SceneObject* b) {
        return a->get<Canvas>()->sortingOrder < b->get<Canvas>()->sortingOrder;
    });
    for (const SceneObject* c : canvases)
        ui(*c, UiFrame{}, c->get<Canvas>()->scaleFactor());
    // Last, so the host's banner and overlay cover the game's own controls.
    hostLayer(e);
}

// Walks the tree and notes what to draw without drawing it, since the order is known only after
// sorting. An inactive object takes its whole subtree out.
void FrameBuilder::collectWorld(const SceneObject& o, const WorldFrame& parent) {
    if (!o.activeInHierarchy())
        return;
    if (o.get<Canvas>()) {
        // A canvas is put aside with everything below it; `ui` walks that part later, including a
        // canvas nested in another.
        canvases.push_back(&o);
        return;
    }
    WorldFrame f;
    if (!Poses::worldChild(parent, o, now, f))
        return;
    // The zoom shows what it moves only in its window: the bars and panels around it stay clear.
    const bool shown = !windowed || windowed->inZoomWindow(f.position);
    // The last value is the kind that `worldItem` branches on: 0 sprite, 1 text, 2 particles. An
    // object may add one of each, and at equal depth and order they keep this sequence.
    if (const auto* sr = o.get<SpriteRenderer>(); shown && sr && sr->enabled() && sr->sprite)
        items.push_back({&o, f, sr->sortingOrder, 0});
    if (const auto* tm = o.get<TextMesh>(); shown && tm && tm->enabled() && !tm->text.empty())
        items.push_back({&o, f, 0, 1});
    if (const auto* ps = o.get<ParticleSystem>(); shown && ps && ps->enabled() && ps->isPlaying())
        items.push_back({&o, f, 0, 2});
    if (const auto* cc = o.get<CircleCollider2D>(); cc && cc->enabled()) {
        Vec3 at = f.position + f.matrix * Vec3{cc->offset.x, cc->offset.y, 0};
        Vec3 ax = f.matrix * Vec3{1, 0, 0}, ay = f.matrix * Vec3{0, 1, 0};
        // The larger axis scale counts, so the square encloses a stretched circle: radius 0.5,
        // scale 2 by 1 and 100 pixels per unit give 100 pixels.
        float r = cc->radius * std::max(std::hypot(ax.x, ax.y), std::hypot(ay.x, ay.y)) * ppu;
        float cx = static_cast<float>(out.width) / 2 + (at.x - camera.x) * ppu;
        // World y points up and screen y down, hence the minus: 2 units above the camera at 100
        // pixels per unit on a screen 1000 high is y 300.
        float cy = static_cast<float>(out.height) / 2 - (at.y - camera.y) * ppu;
        out.presses.push_back({&o, {cx - r, cy - r, 2 * r, 2 * r}, false});
    }
    for (const SceneObject* c : o.children())
        collectWorld(*c, f);
}

// Answers false in any unclear case, which costs no more than a sea drawn under the picture; a
// wrong true would leave a hole.
bool FrameBuilder::coversScreen(const WorldItem& item) const {
    if (item.kind != 0)
        return false;
    const auto* sr = item.object->get<SpriteRenderer>();
    const reef::Sprite& s = *sr->sprite;
    const Mat3& m = item.frame.matrix;
    // Glyphs and other shapes have see-through corners. The two matrix entries are non-zero for a
    // turned or sheared picture, whose corners the simple test below can't judge.
    if (!s.glyph.empty() || (s.shape != "rect" && !s.shape.empty()) ||
        sr->color.a * s.color.a * item.frame.alpha < 1 || std::fabs(m.m[0][1]) > 1e-4f ||
        std::fabs(m.m[1][0]) > 1e-4f)
        return false;
    float cx = static_cast<float>(out.width) / 2 + (item.frame.position.x - camera.x) * ppu;
    float cy = static_cast<float>(out.height) / 2 - (item.frame.position.y - camera.y) * ppu;
    // A mirrored object has a negative scale, so the absolute value is taken.
    float hw = std::fabs(s.size.x * m.m[0][0]) * ppu / 2, hh = std::fabs(s.size.y * m.m[1][1]) * ppu / 2;
    return cx - hw <= 0 && cy - hh <= 0 && cx + hw >= static_cast<float>(out.width) &&
           cy + hh >= static_cast<float>(out.height);
}

void FrameBuilder::worldItem(const WorldItem& item) {
    const SceneObject& o = *item.object;
    const WorldFrame& f = item.frame;
    float cx = static_cast<float>(out.width) / 2 + (f.position.x - camera.x) * ppu;
    float cy = static_cast<float>(out.height) / 2 - (f.position.y - camera.y) * ppu;
    Vec3 ax = f.matrix * Vec3{1, 0, 0}, ay = f.matrix * Vec3{0, 1, 0};
    // Lengths of the transformed axes give the scale free of any turn.
    float sx = std::hypot(ax.x, ax.y), sy = std::hypot(ay.x, ay.y);
    float det = ax.x * ay.y - ax.y * ay.x;
    // Screen y points down, so a turn the world sees counter-clockwise is clockwise here.
    float angle = -std::atan2(ax.y, ax.x) * 180.0f / pi;
    if (item.kind == 0) {
        const auto* sr = o.get<SpriteRenderer>();
        const reef::Sprite& s = *sr->sprite;
        float w = s.size.x * sx * ppu, h = s.size.y * sy * ppu;
        Color c = mul(sr->color, s.color);
        c.a *= f.alpha;
        sprite(&o, s, {cx - w / 2, cy - h / 2, w, h}, angle, sr->flipX != (det < 0), c);
    } else if (item.kind == 1) {
        const auto* tm = o.get<TextMesh>();
        // Whole pixel sizes; text that comes out under 4 pixels is left out.
        float px = static_cast<float>(std::lround(tm->characterSize * sy * ppu));
        if (px < 4)
            return;
        Color c = tm->color;
        c.a *= f.alpha;
        if (c.a <= 0.001f)
            return;
        // The 0 turns width wrapping off: world text has no box to fit.
        std::vector<std::string> lines = wrap(tm->text, px, tm->bold, 0);
        float lineH = px * 1.2f;
        float total = lineH * static_cast<float>(lines.size());
        float top = cy - total / 2;
        // Three lines of 20 pixels stand 24 apart and 72 high: the block starts at `cy` for
        // "upper", 72 above it for "lower" and 36 above it otherwise.
        if (tm->anchor.find("upper") != std::string::npos)
            top = cy;
        else if (tm->anchor.find("lower") != std::string::npos)
            top = cy - total;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            float w = lineWidth(lines[i], px, tm->bold);
            float x = cx - w / 2;
            // Applied line by line with that line's own width, so "right" lines up the right
            // edges.
            if (tm->anchor.find("left") != std::string::npos)
                x = cx;
            else if (tm->anchor.find("right") != std::string::npos)
                x = cx - w;
            // `line` wants the vertical centre, hence the half line.
            line(&o, lines[i], x, top + lineH * (static_cast<float>(i) + 0.5f), px, tm->bold, c);
        }
    } else {
        particles(o, cx, cy, o.get<ParticleSystem>()->radius * sy * ppu, f.alpha);
    }
}

// Picks the command for a picture: a glyph becomes an atlas sprite, an unturned rectangle a fill,
// and the rest a white shape cell that the tint colours.
void FrameBuilder::sprite(const SceneObject* source, const reef::Sprite& s, const Rect& r, float angle,
                          bool flip, Color c) {
    if (c.a <= 0.001f)
        return;
    if (!s.glyph.empty()) {
        int cell = atlas.find(s.glyph);
        if (cell < 0)
            return;
        // The glyph keeps its own proportions inside the sprite's box.
        const Atlas::Cell& t = atlas.cells()[static_cast<std::size_t>(cell)];
        // The smaller ratio fits both sides: a 64 by 64 cell in a 100 by 50 box is drawn 50 by 50,
        // set in 25 pixels from the left.
        float k = std::min(r.w / static_cast<float>(t.w), r.h / static_cast<float>(t.h));
        float w = static_cast<float>(t.w) * k, h = static_cast<float>(t.h) * k;
        push(source, Sprite{cell, {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h}, angle, flip, rgba(c)});
        return;
    }
    // `Fill` has no angle, so a turned rectangle has to go through its atlas cell.
    bool square = std::fabs(angle) < 0.01f;
    if ((s.shape.empty() || s.shape == "rect") && square) {
        push(source, Fill{r, rgba(c), 0});
        return;
    }
    if (s.shape == "roundrect" && square) {
        // The radius is 22% of the shorter side, at least 6 pixels and at most half a side: 100 by
        // 40 gives 8.8, and 20 by 10 gives 5.
        push(source,
             Fill{r, rgba(c), std::min({r.w / 2, r.h / 2, std::max(6.0f, std::min(r.w, r.h) * 0.22f)})});
        return;
    }
    int cell = atlas.find(Atlas::shapeName(s.shape.empty() ? "rect" : s.shape));
    if (cell >= 0)
        push(source, Sprite{cell, r, angle, flip, rgba(c)});
}

// Particles have no stored state: position, size and opacity follow from the system's age and the
// particle's index, so the same time gives the same picture at any frame rate.
void FrameBuilder::particles(const SceneObject& o, float cx, float cy, float radiusPx, float alpha) {
    const auto* ps = o.get<ParticleSystem>();
    bool bubbles = ps->kind == "bubbles";
    int cell = bubbles ? ringCell : starCell;
    if (cell < 0)
        return;
    // Keeps the division by the duration from meeting zero.
    float dur = ps->duration > 0 ? ps->duration : 1;
    float age = static_cast<float>(now - ps->startTime);
    Particles p{cell, rgba(ps->color), {}};
    // The lower bound matters for `reserve`, where a negative count would turn into a huge size.
    int count = std::clamp(ps->count, 0, 200);
    p.items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each particle starts a little later than the one before, so a looping system never pulses.
        float k = (age / dur) + (ps->loop ? jitter(i, 3) : jitter(i, 3) * 0.25f);
        // `k` is the share of its life a particle has behind it. In a loop the whole part is
        // dropped: age 3 over duration 2 with jitter 0.7 makes 2.2, so 0.2.
        if (ps->loop)
            k -= std::floor(k);
        // Without a loop the jitter puts a particle up to a quarter ahead, so one with 0.8 starts
        // at 0.2 and is gone after 80% of the duration.
        if (k < 0 || k > 1)
            continue;
        Particle q;
        if (bubbles) {
            // Three full swings in a life, as wide as 12% of the radius to either side.
            float sway = std::sin((k * 3 + jitter(i, 1)) * pi * 2) * radiusPx * 0.12f;
            q.x = cx + (jitter(i, 1) * 2 - 1) * radiusPx * 0.6f + sway;
            // Subtracting moves the bubble up the screen, by 1.2 to 2.2 radii at the end of its
            // life.
            q.y = cy - k * radiusPx * (1.2f + jitter(i, 2));
            q.size = radiusPx * (0.12f + 0.14f * jitter(i, 4));
            q.alpha = 0.85f * (1 - k * k);
        } else {
            // Successive particles turn about 137.5 degrees further, so a small count already
            // spreads all round.
            float dir = static_cast<float>(i) * 2.39996f + jitter(i, 1);
            float dist = radiusPx * (0.25f + 0.75f * k) * (0.6f + 0.4f * jitter(i, 2));
            q.x = cx + std::cos(dir) * dist;
            q.y = cy - std::sin(dir) * dist;
            q.size = radiusPx * 0.28f * (1 - 0.5f * k);
            q.alpha = 1 - k;
            q.angle = k * 90;
        }
        // The object's opacity goes in here, while the system's own colour keeps its alpha in
        // `p.colour`.
        q.alpha *= alpha;
        p.items.push_back(q);
    }
    if (!p.items.empty())
        push(&o, std::move(p));
}

// Draws a UI picture, whole or partly filled. Whole ones go through `sprite`; partial ones become
// a sprite with a reveal, because a fill can't show a part of itself.
void FrameBuilder::image(const SceneObject& o, const Rect& r, Color c) {
    const auto* img = o.get<Image>();
    if (c.a <= 0.001f || r.w <= 0 || r.h <= 0)
        return;
    float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
    bool filled = img->fillMethod != "none";
    if (filled && fill <= 0)
        return;
    const reef::Sprite* s = img->sprite;
    if (s)
        c = mul(c, s->color);
    Rect box = r;
    int cell = -1;
    if (s && !s->glyph.empty()) {
        cell = atlas.find(s->glyph);
        if (cell < 0)
            return;
        // Needed for the partial case, which bypasses the fitting in `sprite`.
        if (img->preserveAspect) {
            const Atlas::Cell& t = atlas.cells()[static_cast<std::size_t>(cell)];
            float k = std::min(r.w / static_cast<float>(t.w), r.h / static_cast<float>(t.h));
            float w = static_cast<float>(t.w) * k, h = static_cast<float>(t.h) * k;
            box = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
        }
    } else if (s && s->shape != "rect" && !s->shape.empty()) {
        // A shape the atlas lacks leaves -1, and the image is then drawn as a plain rectangle.
        cell = atlas.find(Atlas::shapeName(s->shape));
    }
    if (!filled || fill >= 1) {
        if (s && cell >= 0)
            sprite(&o, *s, box, 0, false, c);
        else
            push(&o, Fill{box, rgba(c), 0});
        return;
    }
    // A plain picture has no cell of its own, so the white rectangle's cell stands in and takes
    // the tint.
    if (cell < 0)
        cell = rectCell;
    if (cell < 0)
        return;
    // Any other method name counts as radial.
    Reveal how = img->fillMethod == "horizontal" ? Reveal::Horizontal
                 : img->fillMethod == "vertical" ? Reveal::Vertical
                                                 : Reveal::Radial;
    push(&o, Sprite{cell, box, 0, false, rgba(c), how, fill});
}

void FrameBuilder::uiText(const SceneObject& o, const Rect& r, Color c, float pxf) {
    const auto* txt = o.get<reef::Text>();
    float px = static_cast<float>(std::lround(pxf));
    if (px < 4 || c.a <= 0.001f)
        return;
    if (txt->shrinkToFit) {
        float widest = lineWidth(txt->text, px, txt->bold);
        // Text 400 wide at 40 pixels in a box 300 wide becomes 30. Rounding down keeps it inside,
        // and it stops at 4 pixels.
        if (widest > r.w && r.w > 0)
            px = std::max(4.0f, std::floor(px * r.w / widest));
    }
    std::vector<std::string> lines = wrap(txt->text, px, txt->bold, r.w);
    float lineH = px * 1.2f;
    float total = lineH * static_cast<float>(lines.size());
    // A block taller than the box sticks out equally above and below.
    float top = r.y + (r.h - total) / 2;
    Align align = txt->alignment == "left"    ? Align::Left
                  : txt->alignment == "right" ? Align::Right
                                              : Align::Centre;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float w = lineWidth(lines[i], px, txt->bold);
        // Needed for lines with emoji, which are placed run by run; a plain line is aligned by the
        // slot and `align`.
        float x = align == Align::Left ? r.x : align == Align::Right ? r.x + r.w - w : r.x + (r.w - w) / 2;
        line(&o, lines[i], x, top + lineH * (static_cast<float>(i) + 0.5f), px, txt->bold, c, &r, align);
    }
}

// Draws an object and then its children over it. The frame is copied at each level, so pose, tint
// and font scale pass down to children without touching siblings.
void FrameBuilder::ui(const SceneObject& o, const UiFrame& parent, float factor) {
    if (!o.activeInHierarchy())
        return;
    ScreenRect laid;
    UiFrame f = parent;
    // An object without a place or a pose takes its children with it.
    if (!Canvas::screenRect(o, laid) || !Poses::uiChild(parent.pose, o, laid, factor, now, f.pose))
        return;
    f.fontScale *= std::fabs(o.transform.localScale().y);
    // To output pixels from the top-left.
    ScreenRect posed = f.pose.place(laid);
    // The layout counts up from the bottom: y 100 and height 50 on a screen 1000 high give a top
    // of 850.
    Rect r{posed.x, static_cast<float>(out.height) - posed.y - posed.h, posed.w, posed.h};
    if (const auto* b = o.get<Button>(); b && b->enabled()) {
        // The tint goes into the frame, so the button's label and icons below it dim along with
        // its picture.
        if (!b->interactable)
            f.tint = mul(f.tint, {0.62f, 0.62f, 0.62f, 0.7f});
        else if (b->pressed)
            f.tint = mul(f.tint, {0.78f, 0.78f, 0.78f, 1});
        // A button that is not interactable stays visible but gets no press rectangle.
        if (b->interactable)
            out.presses.push_back({&o, r, true});
    }
    // Picture, text, particles, then children: this order is the layering within one object.
    if (const auto* img = o.get<Image>(); img && img->enabled()) {
        Color c = mul(img->color, f.tint);
        c.a *= f.pose.alpha;
        image(o, r, c);
    }
    if (const auto* txt = o.get<reef::Text>(); txt && txt->enabled() && !txt->text.empty()) {
        Color c = mul(txt->color, f.tint);
        c.a *= f.pose.alpha;
        uiText(o, r, c, static_cast<float>(txt->fontSize) * factor * f.fontScale * std::fabs(f.pose.sy));
    }
    if (const auto* ps = o.get<ParticleSystem>(); ps && ps->enabled() && ps->isPlaying())
        particles(o, r.x + r.w / 2, r.y + r.h / 2, ps->radius * factor * f.fontScale * std::fabs(f.pose.sy),
                  f.pose.alpha);
    for (const SceneObject* c : o.children())
        ui(*c, f, factor);
}

void FrameBuilder::hostLayer(Engine& e) {
    NativeHost& host = e.host();
    float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
    // A phone banner is about a twelfth of the screen's width tall, at the bottom edge.
    float unit = std::min(w, h * 9 / 16);
    if (host.bannerShown()) {
        // On 1080 by 1920 the unit is 1080 and the banner 151 high; on 1600 by 900 the height
        // limits the unit to 506.25, which gives 71.
        float bh = std::round(std::max(24.0f, unit * 0.14f));
        Rect r{0, h - bh, w, bh};
        push(nullptr, Fill{r, {0.12f, 0.12f, 0.14f, 0.96f}, 0});
        push(nullptr, Fill{{0, h - bh, w, 2}, {0.9f, 0.75f, 0.2f, 1}, 0});
        line(nullptr, "Advert banner", 0, h - bh / 2, std::floor(bh * 0.4f), true, {0.92f, 0.92f, 0.92f, 1},
             &r, Align::Centre);
    }
    std::string what = host.overlay();
    // An empty text means that no overlay is up. A shown one comes after the banner and dims it
    // too.
    if (!what.empty()) {
        Rect r{0, 0, w, h};
        push(nullptr, Fill{r, {0.02f, 0.02f, 0.05f, 0.92f}, 0});
        float big = std::floor(unit * 0.08f), small = std::floor(unit * 0.05f);
        line(nullptr, what, 0, h * 0.42f, big, true, {1, 1, 1, 1}, &r, Align::Centre);
        // Rounded up, so 0.2 seconds left still reads "1 s"; "closing" appears once the time is
        // used up.
        int left = static_cast<int>(std::ceil(std::max(0.0f, host.overlaySecondsLeft())));
        std::string count = left > 0 ? std::to_string(left) + " s" : "closing";
        line(nullptr, count, 0, h * 0.52f, small, false, {1, 0.82f, 0.35f, 1}, &r, Align::Centre);
    }
}

} // namespace reef::draw
