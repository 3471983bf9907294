#pragma once
#include "Atlas.hpp"
#include "DrawList.hpp"

#include <map>
#include <tuple>
#include <vector>

namespace reef::web {

/// The Canvas 2D back end: executes a frame's draw list in the page's canvas, in order, deciding nothing
/// itself. The atlas picture and the text fonts are loaded by the page before the first frame.
class CanvasPainter {
public:
    explicit CanvasPainter(const draw::Atlas& atlas);
    /// Draws `frame` over the whole canvas; a frame the same as the last one drawn is left as it is.
    void paint(const draw::Frame& frame);
    /// Frames drawn, and frames left as they were because nothing changed.
    int painted() const { return paintedFrames; }
    int skipped() const { return skippedFrames; }
    /// The canvas was cleared behind the painter's back (a new size): the next frame is drawn whatever it is.
    void invalidate() { last.clear(); }

private:
    int seaFor(const draw::Rgba& base);
    void sprite(const draw::Sprite& s);
    void particles(const draw::Particles& p);
    /// The frame's commands as bytes, to tell an unchanged frame.
    void signature(const draw::Frame& frame, std::vector<unsigned char>& out) const;

    const draw::Atlas& atlas;
    /// Sea pictures already made, by base colour.
    std::map<std::tuple<float, float, float, float>, int> seas;
    std::vector<unsigned char> last, next;
    int paintedFrames = 0, skippedFrames = 0;
};

} // namespace reef::web
