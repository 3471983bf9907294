/*
 * Turns a built frame into one JSON object by walking its draw commands and then its presses, both
 * in frame order. Each command is visited as the type its variant holds, which picks the fields to
 * write, and the source path is added afterwards in one place for every kind. The atlas is only
 * read, to put names beside cell numbers, and nothing is kept between calls.
 */
#include "FrameJson.hpp"

#include "platform/SceneObject.hpp"

#include <type_traits>

namespace reef::draw {

using nlohmann::json;

namespace {

json rect(const Rect& r) {
    return json::array({r.x, r.y, r.w, r.h});
}

json colour(const Rgba& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// A cell outside the table gives null instead of reading past it: with 10 cells, 9 is the last
// that gets a name, while -1 and 10 give null.
json cellName(const Atlas& atlas, int cell) {
    const auto& cells = atlas.cells();
    return cell >= 0 && static_cast<std::size_t>(cell) < cells.size()
               ? json(cells[static_cast<std::size_t>(cell)].name)
               : json(nullptr);
}

json command(const Command& c, const Atlas& atlas) {
    json out = std::visit(
        [&](const auto& w) -> json {
            using T = std::decay_t<decltype(w)>;
            // The types are told apart at compile time, so each branch can use fields that only
            // its own type has. The final else takes whatever is left and reads items, cell and
            // colour from it.
            if constexpr (std::is_same_v<T, Sea>) {
                return {{"kind", "sea"}, {"rect", rect(w.rect)}, {"base", colour(w.base)}};
            } else if constexpr (std::is_same_v<T, Fill>) {
                return {{"kind", "fill"},
                        {"rect", rect(w.rect)},
                        {"colour", colour(w.colour)},
                        {"radius", w.radius}};
            } else if constexpr (std::is_same_v<T, Sprite>) {
                // The number and the name both go out, so a cell the atlas does not know can still
                // be told from the others. reveal is written as its integer value, so renumbering
                // it changes the JSON.
                return {{"kind", "sprite"},
                        {"cell", w.cell},
                        {"name", cellName(atlas, w.cell)},
                        {"rect", rect(w.rect)},
                        {"angle", w.angle},
                        {"flipX", w.flipX},
                        {"tint", colour(w.tint)},
                        {"reveal", static_cast<int>(w.reveal)},
                        {"amount", w.amount}};
            } else if constexpr (std::is_same_v<T, Text>) {
                return {{"kind", "text"},
                        {"text", w.text},
                        {"box", rect(w.box)},
                        {"size", w.size},
                        {"bold", w.bold},
                        {"colour", colour(w.colour)},
                        {"align", static_cast<int>(w.align)}};
            } else {
                json items = json::array();
                for (const Particle& p : w.items)
                    items.push_back(json::array({p.x, p.y, p.size, p.angle, p.alpha}));
                return {{"kind", "particles"},
                        {"cell", w.cell},
                        {"name", cellName(atlas, w.cell)},
                        {"colour", colour(w.colour)},
                        {"items", items}};
            }
        },
        c.what);
    // The source belongs to the command and not to its variant, so it is added after the visit.
    // Without one the key is still written, as null.
    out["source"] = c.source ? json(c.source->path()) : json(nullptr);
    return out;
}

} // namespace

json frameToJson(const Frame& frame, const Atlas& atlas) {
    json commands = json::array();
    for (const Command& c : frame.commands)
        commands.push_back(command(c, atlas));
    json presses = json::array();
    for (const Press& p : frame.presses)
        presses.push_back({{"path", p.object ? json(p.object->path()) : json(nullptr)},
                           {"rect", rect(p.rect)},
                           {"ui", p.ui}});
    return {{"width", frame.width}, {"height", frame.height}, {"commands", commands}, {"presses", presses}};
}

} // namespace reef::draw
