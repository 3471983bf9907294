#pragma once
// One attempt at one level by the model player, played through the game's own controls from a fresh
// state: the store as a new player has it, the class-wide state as the game starts, the level entered as
// its picker button enters it. The model decides when to press; the game decides everything else.
#include "PlayerModel.hpp"

#include "Atlas.hpp"
#include "FrameBuilder.hpp"
#include "TextMetrics.hpp"

#include "game/Game.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reef {

/// What one attempt came to.
struct TrialResult {
    bool won = false;
    int stars = 0;      ///< Stars of a win (0 for a loss).
    float timeLeft = 0; ///< Seconds on the clock at the win (0 for a loss).
    int wrongPresses = 0;
    int hintsUsed = 0;
    int objects = 0;           ///< Objects on the board (decoys and hidden copies).
    int hidden = 0;            ///< Hidden copies to find.
    float seconds = 0;         ///< The level's time.
    std::vector<float> shares; ///< Visible share of each hidden copy when the clock started.
};

/// Plays attempts on one game, each from a fresh state.
class BalanceTrial {
public:
    /// Boots a game on `dataDir` ("" for the shipped data); ok() says whether it worked.
    BalanceTrial(const std::string& dataDir, const PlayerModel& model, const draw::Atlas& atlas,
                 const draw::TextMetrics& metrics);
    ~BalanceTrial();
    /// False, with error() set, when the game did not boot or reach its menu.
    bool ok() const { return error.empty(); }
    const std::string& problem() const { return error; }
    /// Plays `level` of `world` once; `seed` fixes the game's generator and the player's choices.
    TrialResult play(int world, int level, std::uint32_t seed);
    /// The number of levels of each world, from the level scene's tables.
    std::vector<int> levelsPerWorld();

private:
    void reset(int world, int level, std::uint32_t seed);
    bool over();
    void advanceTo(double time);
    void pressAt(double time, SceneObject* object);
    Component* controller();

    const PlayerModel& model;
    const draw::Atlas& atlas;
    draw::FrameBuilder builder;
    std::unique_ptr<PrefsStore> store;
    RecordingHost host;
    Game game;
    nlohmann::json freshStatics; ///< Class-wide state as the game has it on its menu after a fresh start.
    std::string error;
};

} // namespace reef
