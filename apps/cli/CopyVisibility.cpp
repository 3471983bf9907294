/*
 * Estimates by sampling how much of one sprite stays visible. It finds the sprite's draw command,
 * gathers the later commands that are opaque enough and near enough to cover it, and tests a grid
 * of points on the sprite against them. Sprites and fills are both reduced to the same turned
 * shape, either an ellipse or a rectangle.
 */
#include "CopyVisibility.hpp"

#include <cmath>
#include <vector>

namespace reef {

namespace {

// Gives 144 points on a rectangle and roughly 113 on an ellipse, so shares move in steps of just
// under one percent.
constexpr int samplesPerSide = 12;
constexpr float coveringAlpha = 0.5f;

// A rectangle turned about its centre, and whether its picture is round.
struct Shape {
    float cx, cy, hw, hh, cosA, sinA;
    bool round;
    float reach; // distance from the centre to the farthest corner

    // For half sizes 2 by 1 turned by 90 degrees, the offset (0, 1.5) becomes u = 1.5, v = 0 and
    // lies inside. A round shape must have nonzero half sizes, as they are divisors.
    bool contains(float x, float y) const {
        float dx = x - cx, dy = y - cy;
        // Into the shape's own axes (the inverse of its turn).
        float u = dx * cosA + dy * sinA, v = -dx * sinA + dy * cosA;
        if (round)
            return (u * u) / (hw * hw) + (v * v) / (hh * hh) <= 1;
        return std::fabs(u) <= hw && std::fabs(v) <= hh;
    }
};

// Negative widths or heights still give the right centre, and the half sizes are made positive.
Shape shapeOf(const draw::Rect& r, float angleDegrees, bool round) {
    float a = angleDegrees * 3.14159265f / 180.0f;
    float hw = std::fabs(r.w) / 2, hh = std::fabs(r.h) / 2;
    return {r.x + r.w / 2, r.y + r.h / 2, hw, hh, std::cos(a), std::sin(a), round, std::hypot(hw, hh)};
}

bool roundCell(const draw::Atlas& atlas, int cell) {
    // A cell outside the atlas is treated as a full rectangle.
    if (cell < 0 || static_cast<std::size_t>(cell) >= atlas.cells().size())
        return false;
    const std::string& name = atlas.cells()[static_cast<std::size_t>(cell)].name;
    if (name.rfind("shape:", 0) != 0)
        return true; // an emoji
    return name == draw::Atlas::shapeName("circle") || name == draw::Atlas::shapeName("ring") ||
           name == draw::Atlas::shapeName("star");
}

} // namespace

float CopyVisibility::share(const draw::Frame& frame, const draw::Atlas& atlas, const SceneObject* source) {
    // The end index stands for "not found". The first sprite of `source` is the one measured, even
    // if it draws several.
    std::size_t at = frame.commands.size();
    for (std::size_t i = 0; i < frame.commands.size(); ++i)
        if (frame.commands[i].source == source &&
            std::holds_alternative<draw::Sprite>(frame.commands[i].what)) {
            at = i;
            break;
        }
    if (at == frame.commands.size())
        return -1;
    const auto& seen = std::get<draw::Sprite>(frame.commands[at].what);
    Shape self = shapeOf(seen.rect, seen.angle, roundCell(atlas, seen.cell));
    if (self.hw <= 0 || self.hh <= 0)
        return 0;
    std::vector<Shape> over;
    // Commands are drawn in order, so only those after the sprite can lie on top of it.
    for (std::size_t j = at + 1; j < frame.commands.size(); ++j) {
        const draw::Command& c = frame.commands[j];
        Shape s{};
        if (const auto* sp = std::get_if<draw::Sprite>(&c.what)) {
            if (sp->tint.a < coveringAlpha)
                continue;
            s = shapeOf(sp->rect, sp->angle, roundCell(atlas, sp->cell));
        } else if (const auto* f = std::get_if<draw::Fill>(&c.what)) {
            if (f->colour.a < coveringAlpha)
                continue;
            s = shapeOf(f->rect, 0, false);
        } else {
            continue;
        }
        // Shapes whose enclosing circles do not meet cannot overlap, so they are dropped before
        // the costlier point tests. Empty shapes go too, which keeps `contains` from dividing by
        // zero.
        if (s.hw > 0 && s.hh > 0 && std::hypot(s.cx - self.cx, s.cy - self.cy) <= s.reach + self.reach)
            over.push_back(s);
    }
    int inside = 0, clear = 0;
    for (int i = 0; i < samplesPerSide; ++i)
        for (int k = 0; k < samplesPerSide; ++k) {
            // Sample points at the centres of a grid over the sprite, kept where its picture is.
            float u = ((static_cast<float>(i) + 0.5f) / samplesPerSide * 2 - 1) * self.hw;
            float v = ((static_cast<float>(k) + 0.5f) / samplesPerSide * 2 - 1) * self.hh;
            if (self.round && (u * u) / (self.hw * self.hw) + (v * v) / (self.hh * self.hh) > 1)
                continue;
            // Turns the point from the sprite's own axes into frame coordinates, the opposite of
            // what `contains` does.
            float x = self.cx + u * self.cosA - v * self.sinA, y = self.cy + u * self.sinA + v * self.cosA;
            ++inside;
            bool covered = false;
            for (const Shape& s : over)
                if (s.contains(x, y)) {
                    covered = true;
                    break;
                }
            if (!covered)
                ++clear;
        }
    return inside == 0 ? 1.0f : static_cast<float>(clear) / static_cast<float>(inside);
}

} // namespace reef
