#pragma once
// Decides what one frame of the engine shows: the sea, the world's sprites, text meshes and particles far
// to near, the UI canvases in hierarchy order, then what the host shows (the banner strip, a full-screen
// advert with its countdown). Sorting and the canvas scaling live here; clip poses and hidden-by-clip come
// from Poses, which the press routing uses too.
#include "Atlas.hpp"
#include "DrawList.hpp"
#include "TextMetrics.hpp"

#include "platform/Math.hpp"
#include "platform/Poses.hpp"

#include <string>
#include <utility>
#include <vector>

namespace reef {
class Camera;
class Engine;
struct ScreenFit;
struct TypeInfo;
struct Sprite;
} // namespace reef

namespace reef::draw {

class FrameBuilder {
public:
    FrameBuilder(const Atlas& atlas, const TextMetrics& metrics);

    /// Describes the frame `engine` shows now over its whole window: the game where the engine's
    /// ScreenFit puts it, plain sea-coloured bands beside it; valid until the next build.
    const Frame& build(Engine& engine);
    /// The last frame built.
    const Frame& frame() const { return out; }

    /// Width in pixels of one line of text (emoji included) at `px` pixels to the em.
    float lineWidth(const std::string& utf8, float px, bool bold) const;
    /// Breaks `utf8` into lines no wider than `maxWidth` (at newlines and between words; 0: no limit).
    std::vector<std::string> wrap(const std::string& utf8, float px, bool bold, float maxWidth) const;

private:
    using WorldFrame = Poses::World;
    struct WorldItem {
        const SceneObject* object;
        WorldFrame frame;
        int sortingOrder;
        int kind; // 0 sprite, 1 text mesh, 2 particles
    };
    struct UiFrame {
        Poses::Ui pose;
        Color tint;
        float fontScale = 1;
    };

    /// The game's own screen, from its top-left corner.
    void build(Engine& engine, const ScreenFit& fit);
    void collectWorld(const SceneObject& o, const WorldFrame& parent);
    bool coversScreen(const WorldItem& item) const;
    void worldItem(const WorldItem& item);
    void ui(const SceneObject& o, const UiFrame& parent, float factor);
    void image(const SceneObject& o, const Rect& r, Color c);
    void uiText(const SceneObject& o, const Rect& r, Color c, float px);
    void sprite(const SceneObject* source, const reef::Sprite& s, const Rect& r, float angle, bool flip,
                Color c);
    void particles(const SceneObject& o, float cx, float cy, float radiusPx, float alpha);
    void hostLayer(Engine& e);
    /// One line of text and emoji with its left edge at `x` and its middle at `cy`; a line without emoji
    /// takes `slot` (its box) and `align`, so back ends align it by their own measure.
    void line(const SceneObject* source, const std::string& utf8, float x, float cy, float px, bool bold,
              Color c, const Rect* slot = nullptr, Align align = Align::Left);
    void push(const SceneObject* source, decltype(Command::what) what);
    const Atlas& atlas;
    const TextMetrics& metrics;
    Frame out;
    std::vector<WorldItem> items;
    std::vector<const SceneObject*> canvases;
    float ppu = 1; // pixels per world unit
    Vec3 camera;
    double now = 0;
    const Camera* windowed = nullptr; // the camera whose zoom window clips the root being collected
    int starCell = -1, ringCell = -1, rectCell = -1;
};

} // namespace reef::draw
