#pragma once
// Which levels break the difficulty curve of the balance report: a later level much easier than an earlier
// one of its world, a level where a hidden copy can hardly be seen, a level no model player wins.
#include <nlohmann/json.hpp>

namespace reef {

/// The report's judgement of its level summaries.
class BalanceCurve {
public:
    /// A later level at least this much easier (ease from 0 to 1) than an earlier one breaks the curve.
    static constexpr double curveGap = 0.25;
    /// A hidden copy showing less than this share of itself is hardly a fair find.
    static constexpr double fairShare = 0.2;

    /// The flagged levels of `levels` (summaries in world and level order: "world", "level", "ease",
    /// "winRate", "visibleShare"."min"), each {"world", "level", "kind", "score", "why"}: levels no run wins
    /// first, then the curve's breaks by how much easier they are, then the hidden copies by how little
    /// shows.
    static nlohmann::json outOfLine(const nlohmann::json& levels);
};

} // namespace reef
