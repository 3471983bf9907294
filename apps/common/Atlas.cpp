/*
 * Reads the JSON index of the atlas picture and finds cells by name. `load` and `parse` differ in
 * where the text comes from; both hand the JSON to `take`, which checks it and fills the cell list
 * and the name map. `find` returns positions in that list, so they hold until another index is
 * taken.
 */
#include "Atlas.hpp"

#include "JsonIndex.hpp"

#include <nlohmann/json.hpp>

namespace reef::draw {

namespace {

std::string withoutSelectors(std::string_view s) {
    // U+FE0F is EF B8 8F in UTF-8: data writes some emoji with it and some without.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i + 2 < s.size() && s.compare(i, 3, "\xEF\xB8\x8F") == 0) {
            // With the loop's own step this skips all three bytes.
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

} // namespace

bool Atlas::load(const std::string& indexPath, std::string& error) {
    return JsonIndex::load(
        indexPath, [this](const nlohmann::json& j, std::string& e) { return take(j, e); }, error);
}

bool Atlas::parse(const std::string& jsonText, std::string& error) {
    return JsonIndex::parse(
        jsonText, "not an atlas index",
        [this](const nlohmann::json& j, std::string& e) { return take(j, e); }, error);
}

bool Atlas::take(const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("cells") || !j["cells"].is_array()) {
        error = "not an atlas index";
        return false;
    }
    std::vector<Cell> cells;
    std::map<std::string, int, std::less<>> names;
    int aw = j.value("width", 0), ah = j.value("height", 0);
    for (const auto& c : j["cells"]) {
        // Missing fields get values that the check below refuses.
        Cell cell{c.value("name", ""), c.value("x", -1), c.value("y", -1), c.value("w", 0), c.value("h", 0)};
        // A cell outside the picture would make back ends read past it.
        if (cell.name.empty() || cell.x < 0 || cell.y < 0 || cell.w <= 0 || cell.h <= 0 ||
            cell.x + cell.w > aw || cell.y + cell.h > ah) {
            error = "cell " + std::to_string(cells.size()) + " is outside the atlas or has no name";
            return false;
        }
        // `emplace` keeps the first of two equal names; the second still takes its place in the
        // list, so indexes stay in step.
        names.emplace(withoutSelectors(cell.name), static_cast<int>(cells.size()));
        cells.push_back(std::move(cell));
    }
    // Replaced after every cell has passed, so a refused index leaves the former one in use.
    all = std::move(cells);
    byName = std::move(names);
    w = aw;
    h = ah;
    return true;
}

int Atlas::find(const std::string& name) const {
    auto it = byName.find(name);
    if (it == byName.end())
        it = byName.find(withoutSelectors(name));
    return it == byName.end() ? -1 : it->second;
}

} // namespace reef::draw
