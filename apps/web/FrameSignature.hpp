#pragma once
#include "DrawList.hpp"

#include <vector>

namespace reef::web {

/// Tells a frame that shows exactly what the last one showed, so a painter can leave the canvas as it is:
/// most frames of a level in play change nothing.
class FrameSignature {
public:
    /// True when `frame` differs from the last frame given since `forget`; remembers `frame`.
    bool changed(const draw::Frame& frame);
    /// The next frame counts as changed whatever it is.
    void forget() { last.clear(); }

private:
    /// The frame's commands as bytes.
    void bytes(const draw::Frame& frame, std::vector<unsigned char>& out) const;

    std::vector<unsigned char> last, next;
};

} // namespace reef::web
