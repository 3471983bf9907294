#pragma once
// Decides what one frame of the engine shows: the sea, the world's sprites, text meshes and particles far
// to near, the UI canvases in hierarchy order, then what the host shows (the banner strip, a full-screen
// advert with its countdown). Clip poses, hidden-by-clip, sorting and the canvas scaling live here.
#include "Atlas.hpp"
#include "DrawList.hpp"
#include "TextMetrics.hpp"

namespace reef {
class Engine;
}

namespace reef::draw {

class FrameBuilder {
public:
    FrameBuilder(const Atlas& atlas, const TextMetrics& metrics);

    /// Describes the frame `engine` shows now, over its whole screen; valid until the next build.
    const Frame& build(Engine& engine);
    /// The last frame built.
    const Frame& frame() const { return out; }

private:
    const Atlas& atlas;
    const TextMetrics& metrics;
    Frame out;
};

} // namespace reef::draw
