#pragma once
#include "Atlas.hpp"
#include "DrawList.hpp"

#include <map>
#include <tuple>

namespace reef::web {

/// The Canvas 2D back end: executes a frame's draw list in the page's canvas, in order, deciding nothing
/// itself. The atlas picture and the text fonts are loaded by the page before the first frame.
class CanvasPainter {
public:
    explicit CanvasPainter(const draw::Atlas& atlas);
    /// Draws `frame` over the whole canvas.
    void paint(const draw::Frame& frame);

private:
    int seaFor(const draw::Rgba& base);
    void sprite(const draw::Sprite& s);
    void particles(const draw::Particles& p);

    const draw::Atlas& atlas;
    /// Sea pictures already made, by base colour.
    std::map<std::tuple<float, float, float, float>, int> seas;
};

} // namespace reef::web
