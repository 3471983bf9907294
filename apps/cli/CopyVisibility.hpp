#pragma once
// How much of a drawn sprite the player can see: the share of it that nothing drawn later covers, from
// the frame description the front ends draw (the same rectangles, turns and order). An emoji's picture is
// taken as the ellipse inside its rectangle (its corners are transparent); shapes other than circles,
// rings and stars, and filled rectangles, cover their whole rectangle.
#include "Atlas.hpp"
#include "DrawList.hpp"

namespace reef {

class SceneObject;

/// Visible shares of sprites in a frame.
class CopyVisibility {
public:
    /// The share, 0 to 1, of the sprite drawn for `source` that the sprites and fills drawn after it leave
    /// uncovered (nearly transparent ones cover nothing); -1 when the frame draws no sprite for `source`.
    static float share(const draw::Frame& frame, const draw::Atlas& atlas, const SceneObject* source);
};

} // namespace reef
