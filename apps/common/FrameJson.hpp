#pragma once
// A frame's draw list as JSON, the same from every front end, so tools and tests can read it and compare
// the desktop's with the browser's.
#include "Atlas.hpp"
#include "DrawList.hpp"

#include <nlohmann/json.hpp>

namespace reef::draw {

/// `{"width", "height", "commands": [{"kind", "source", ...fields}], "presses": [{"path", "rect", "ui"}]}`:
/// rectangles as [x, y, w, h], colours as [r, g, b, a], a sprite's cell also by its atlas name, sources as
/// object paths (null for the sea and the host's overlays).
nlohmann::json frameToJson(const Frame& frame, const Atlas& atlas);

} // namespace reef::draw
