#pragma once
#include "DrawList.hpp"

namespace reef::web {

/// A back end of the page: executes a frame's draw list in the page's canvas, in order, deciding nothing
/// itself. The atlas picture and the text fonts are loaded by the page before the first frame.
class Painter {
public:
    virtual ~Painter() = default;
    /// Draws `frame` over the whole canvas; a frame the same as the last one drawn is left as it is.
    virtual void paint(const draw::Frame& frame) = 0;
    /// The canvas was cleared behind the painter's back (a new size): the next frame is drawn whatever it is.
    virtual void invalidate() = 0;
};

} // namespace reef::web
