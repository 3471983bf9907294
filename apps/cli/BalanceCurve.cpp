/*
 * Walks the level summaries world by world, comparing each level with the hardest one met so far
 * in that world and then testing it alone for a zero win rate and for a barely showing copy. The
 * tests are independent, so one level can be flagged under several kinds. A stable sort at the end
 * orders the flags by kind and then by falling score.
 */
#include "BalanceCurve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace reef {

using nlohmann::json;

namespace {

double round3(double v) {
    return std::round(v * 1000) / 1000;
}

std::string twoPlaces(double v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

} // namespace

json BalanceCurve::outOfLine(const json& levels) {
    json found = json::array();
    std::map<int, std::vector<const json*>> byWorld;
    // Stores pointers into `levels`, which must stay unchanged while they are in use. The map
    // visits worlds by ascending number, and each list keeps the input order that "earlier" and
    // "later" rely on.
    for (const json& l : levels)
        byWorld[l["world"].get<int>()].push_back(&l);
    for (auto& [world, list] : byWorld) {
        const json* hardest = nullptr;
        for (const json* l : list) {
            double ease = (*l)["ease"].get<double>();
            // With the hardest level so far at ease 0.40, a later one at 0.70 differs by 0.30 and
            // is flagged with score 0.3.
            if (hardest && ease - (*hardest)["ease"].get<double>() >= curveGap)
                found.push_back(
                    {{"world", world},
                     {"level", (*l)["level"]},
                     {"kind", "easier"},
                     {"score", round3(ease - (*hardest)["ease"].get<double>())},
                     {"why", "much easier than level " + std::to_string((*hardest)["level"].get<int>()) +
                                 " before it (ease " + twoPlaces(ease) + " against " +
                                 twoPlaces((*hardest)["ease"].get<double>()) + ")"}});
            // Updated after the comparison, so a level is measured only against those before it;
            // the strict test keeps the earliest of equals.
            if (!hardest || ease < (*hardest)["ease"].get<double>())
                hardest = l;
            if ((*l)["winRate"].get<double>() == 0)
                found.push_back({{"world", world},
                                 {"level", (*l)["level"]},
                                 {"kind", "unwinnable"},
                                 {"score", 1.0},
                                 {"why", "no model player wins it"}});
            // The minimum may be something other than a number, in which case the level is not
            // judged here.
            const json& minShare = (*l)["visibleShare"]["min"];
            if (minShare.is_number() && minShare.get<double>() < fairShare)
                found.push_back(
                    {{"world", world},
                     {"level", (*l)["level"]},
                     {"kind", "covered"},
                     {"score", round3(fairShare - minShare.get<double>())},
                     {"why", "a hidden copy can be only " +
                                 std::to_string(static_cast<int>(std::round(minShare.get<double>() * 100))) +
                                 "% visible"}});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const json& a, const json& b) {
        auto rank = [](const json& f) {
            return f["kind"] == "unwinnable" ? 0 : f["kind"] == "easier" ? 1 : 2;
        };
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a["score"].get<double>() > b["score"].get<double>();
    });
    return found;
}

} // namespace reef
