#pragma once
// The emoji atlas's index: which cell of the one atlas picture holds which emoji or white shape. The
// picture and its index are made at build time (tools/make_art.py) from the colour emoji font.
#include "DrawList.hpp"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace reef::draw {

class Atlas {
public:
    /// A cell's place in the atlas picture, in its pixels.
    struct Cell {
        std::string name;
        int x = 0, y = 0, w = 0, h = 0;
    };

    /// Reads `atlas.json` (the index of `atlas.png`); false with `error` set when it is missing or bad.
    bool load(const std::string& indexPath, std::string& error);
    /// Takes an index already read (tests, and front ends that fetch it themselves).
    bool parse(const std::string& jsonText, std::string& error);

    /// The cell of an emoji (its UTF-8 sequence; variation selectors are ignored) or of a shape named
    /// `shapeName(...)`; -1 when the atlas has none.
    int find(const std::string& name) const;
    /// The name of a white shape's cell: "rect", "circle", "roundrect", "star" or "ring".
    static std::string shapeName(const std::string& shape) { return "shape:" + shape; }

    const std::vector<Cell>& cells() const { return all; }
    int width() const { return w; }
    int height() const { return h; }

private:
    bool take(const nlohmann::json& index, std::string& error);

    std::vector<Cell> all;
    std::map<std::string, int, std::less<>> byName;
    int w = 0, h = 0;
};

} // namespace reef::draw
