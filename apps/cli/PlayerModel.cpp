/*
 * Loads and writes the player constants through one table that pairs each JSON name with its
 * member, so reading, the check for unknown names and the report agree on the same set.
 */
#include "PlayerModel.hpp"

#include "game/Game.hpp"

#include <fstream>
#include <utility>
#include <vector>

namespace reef {

using nlohmann::json;

namespace {

// A new numeric constant has to be added here, or `load` rejects its name and `toJson` leaves it
// out.
std::vector<std::pair<const char*, float PlayerModel::*>> constants() {
    return {{"reactionSeconds", &PlayerModel::reactionSeconds},
            {"reactionSpread", &PlayerModel::reactionSpread},
            {"scanSecondsPerObject", &PlayerModel::scanSecondsPerObject},
            {"coverExponent", &PlayerModel::coverExponent},
            {"glimpseShare", &PlayerModel::glimpseShare},
            {"wrongPressesPerSecond", &PlayerModel::wrongPressesPerSecond},
            {"stuckSeconds", &PlayerModel::stuckSeconds},
            {"hintSpotSeconds", &PlayerModel::hintSpotSeconds}};
}

} // namespace

std::string PlayerModel::defaultPath() {
    return Game::defaultDataDir() + "/player-model.json";
}

bool PlayerModel::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    // Parsing is told not to throw; malformed text yields a discarded value, which fails the
    // object test below.
    json j = json::parse(in, nullptr, false);
    if (!j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // Filled from the defaults and assigned only at the end, so a failed load leaves this object
    // as it was and an omitted constant gets its default, not its present value.
    PlayerModel m;
    for (const auto& [key, value] : j.items()) {
        if (key == "about") {
            m.about = value.is_string() ? value.get<std::string>() : "";
            continue;
        }
        bool known = false;
        for (const auto& [name, member] : constants())
            if (key == name) {
                known = true;
                if (!value.is_number() || value.get<double>() < 0) {
                    error = path + ": \"" + key + "\" must be a number of 0 or more";
                    return false;
                }
                m.*member = value.get<float>();
            }
        if (!known) {
            error = path + ": unknown constant \"" + key + "\"";
            return false;
        }
    }
    // The search time is a divisor in the spotting rate, and a zero glimpse share could leave a
    // covered copy with no chance of being found.
    if (m.glimpseShare <= 0 || m.scanSecondsPerObject <= 0) {
        error = path + ": glimpseShare and scanSecondsPerObject must be above 0";
        return false;
    }
    *this = std::move(m);
    return true;
}

// Leaves out `about`, which is text and not in the table.
json PlayerModel::toJson() const {
    json j = json::object();
    for (const auto& [name, member] : constants())
        j[name] = this->*member;
    return j;
}

} // namespace reef
