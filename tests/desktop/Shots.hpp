#pragma once
// Pictures of a game drawn off-screen, and the checks the screenshot tests make on them: what changed
// between two pictures, where the camera puts a world object, whether a region is plain background.
#include "Screenshot.hpp"

#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace reef::desktop::test {

/// A box in picture pixels from the top-left; empty when w or h is 0.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
    int w() const { return empty() ? 0 : x1 - x0 + 1; }
    int h() const { return empty() ? 0 : y1 - y0 + 1; }
    bool inside(float fx0, float fy0, float fx1, float fy1, float slack = 2) const {
        return !empty() && x0 >= fx0 - slack && y0 >= fy0 - slack && x1 <= fx1 + slack && y1 <= fy1 + slack;
    }
};

using Pixels = std::vector<std::uint32_t>;

inline std::uint32_t pack(SDL_Color c) {
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

/// A driven game and its picture.
class Shot {
public:
    /// Boots `dataDir` (shipped data when empty) at w x h, runs the driver commands, steps `frames`.
    void boot(const std::string& dataDir, int w, int h, const std::vector<nlohmann::json>& commands = {},
              int frames = 1, std::uint32_t seed = 1) {
        ShotOptions o;
        o.dataDir = dataDir;
        o.width = w;
        o.height = h;
        o.frames = 0;
        o.seed = seed;
        std::string error;
        ASSERT_TRUE(runScript(driver, o, error)) << error;
        for (const auto& c : commands)
            run(c);
        step(frames);
        ASSERT_TRUE(picture->open(w, h, error)) << error;
    }
    nlohmann::json run(const nlohmann::json& c) {
        nlohmann::json a = driver.handle(c);
        EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
        return a;
    }
    void step(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            engine().step(dt);
    }
    Engine& engine() { return driver.game().engine(); }
    SceneObject& at(const std::string& path) {
        SceneObject* o = engine().findByPath(path);
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }
    /// Draws the current frame and returns its pixels.
    Pixels draw() {
        picture->draw(engine());
        Pixels p(static_cast<std::size_t>(width() * height()));
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                p[static_cast<std::size_t>(y * width() + x)] = pack(picture->pixel(x, y));
        return p;
    }
    /// Where the camera puts a world point, in picture pixels from the top-left.
    SDL_FPoint toPicture(Vec3 world) {
        Camera* cam = engine().mainCamera();
        const ScreenFit& fit = engine().screenFit();
        Vec2 s = fit.toWindow(cam->worldToScreen(world));
        return {s.x, static_cast<float>(fit.windowHeight) - s.y};
    }
    /// A UI element's rectangle in picture (window) pixels from the top-left.
    SDL_FRect uiRect(const std::string& path) {
        ScreenRect r;
        EXPECT_TRUE(Canvas::screenRect(at(path), r)) << path;
        const ScreenFit& fit = engine().screenFit();
        Vec2 corner = fit.toWindow({r.x, r.y + r.h});
        return {corner.x, static_cast<float>(fit.windowHeight) - corner.y, r.w, r.h};
    }
    /// The window changes size, as a player drags its corner; the next picture has the new size.
    void resize(int w, int h) {
        engine().setWindowSize(w, h);
        picture = std::make_unique<OffscreenView>();
        std::string error;
        ASSERT_TRUE(picture->open(w, h, error)) << error;
    }
    int width() const { return picture->width(); }
    int height() const { return picture->height(); }
    OffscreenView& view() { return *picture; }

    Driver driver;

private:
    std::unique_ptr<OffscreenView> picture = std::make_unique<OffscreenView>();
};

inline int channelGap(std::uint32_t a, std::uint32_t b) {
    int g = 0;
    for (int s = 0; s <= 16; s += 8)
        g = std::max(g, std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)));
    return g;
}

/// The box around every pixel that differs by more than `threshold` in some channel.
inline Box changed(const Pixels& a, const Pixels& b, int w, int threshold = 24) {
    Box box{1 << 30, 1 << 30, -1, -1};
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (channelGap(a[i], b[i]) > threshold) {
            int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    if (box.x1 < 0)
        return {};
    return box;
}

/// How many different colours the picture holds (a blank or single-colour screen has very few).
inline std::size_t colours(const Pixels& p) {
    return std::set<std::uint32_t>(p.begin(), p.end()).size();
}

inline std::uint32_t at(const Pixels& p, int w, int x, int y) {
    return p[static_cast<std::size_t>(y * w + x)];
}

/// Switches off the drawn components of an object and its subtree (behaviours are left be); returns
/// those it switched off.
inline void hideDrawn(SceneObject& o, std::vector<Component*>& off) {
    for (const auto& c : o.components()) {
        std::string_view n = c->type().name;
        if ((n == "SpriteRenderer" || n == "Image" || n == "Text" || n == "TextMesh" ||
             n == "ParticleSystem") &&
            c->enabled()) {
            c->setEnabled(false);
            off.push_back(c.get());
        }
    }
    for (SceneObject* k : o.children())
        hideDrawn(*k, off);
}

/// Draws with and without the object at `path`; the box of what the object adds to the picture.
inline Box footprint(Shot& s, const std::string& path) {
    Pixels with = s.draw();
    std::vector<Component*> off;
    hideDrawn(s.at(path), off);
    Pixels without = s.draw();
    for (Component* c : off)
        c->setEnabled(true);
    return changed(with, without, s.width());
}

} // namespace reef::desktop::test
