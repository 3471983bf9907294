#pragma once
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

namespace reef {

/// One known screen shape and the header and footer scale that suits it.
struct CustomAspects {
    /// The shape as width and height parts; its ratio is x / y.
    Vec2 aspect{16, 9};
    /// Uniform scale given to the header and the footer on this shape.
    float headerScale = 0;
    /// Kept with the entry for scenes that want it; the layout does not move the top edge.
    float topEdgePosition = 0;

    void reflect(Reflector& r) {
        r("aspect", aspect);
        r("headerScale", headerScale);
        r("topEdgePosition", topEdgePosition);
    }
};

} // namespace reef
