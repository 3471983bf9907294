#pragma once
// The human-like player of the balance report, as numbers a designer can change in one data file
// (data/player-model.json). Spotting a copy is a race between the copies still hidden: each is spotted
// after an exponentially distributed search whose mean grows with the objects on the board and with how
// much of the copy is covered; the press follows after a reaction time. Wrong presses come at a rate that
// grows with the density of the board. A player who has found nothing for a while is stuck and buys a hint
// when the coins allow; the marked copy is pressed after a short look.
#include <nlohmann/json.hpp>

#include <string>

namespace reef {

/// The model's constants.
struct PlayerModel {
    float reactionSeconds = 0.5f;       ///< Mean seconds from seeing a copy to the press landing.
    float reactionSpread = 0.15f;       ///< Standard deviation of the reaction, seconds.
    float scanSecondsPerObject = 0.04f; ///< Mean search for one fully visible copy, per object on the board.
    float coverExponent = 1.5f;         ///< A copy is spotted at a rate of its visible share to this power.
    float glimpseShare = 0.05f;         ///< The least share of a copy that counts: edges show between emoji.
    /// Wrong presses per second of search at a density of one object per square world unit.
    float wrongPressesPerSecond = 0.03f;
    float stuckSeconds = 8;       ///< Seconds without a find after which the player buys a hint if they can.
    float hintSpotSeconds = 0.8f; ///< Seconds to see the hint marker, before the reaction.
    std::string about;            ///< What the file says of itself.

    /// Reads the constants from a JSON file; a constant the file leaves out keeps its default. False with
    /// `error` set for a file that cannot be read, an unknown name or a value that is not a number >= 0.
    bool load(const std::string& path, std::string& error);
    /// The constants as JSON (for the report).
    nlohmann::json toJson() const;
    /// The shipped file.
    static std::string defaultPath();
};

} // namespace reef
