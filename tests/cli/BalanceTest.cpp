// The balance report: how much of a hidden copy shows, which levels break the curve, attempts that start
// from a fresh state, and the whole command on a data folder of two levels.
#include "BalanceCurve.hpp"
#include "BalanceTrial.hpp"
#include "CopyVisibility.hpp"

#include "support/RunProgram.hpp"
#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace reef;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Both loads report through EXPECT, so a missing art file marks the running test as failed without
// stopping it; the message carries the loader's own error text.
struct Art {
    Art() {
        std::string error;
        EXPECT_TRUE(atlas.load(std::string(REEF_ART_DIR) + "/atlas.json", error)) << error;
        EXPECT_TRUE(metrics.load(std::string(REEF_ART_DIR) + "/text-metrics.json", error)) << error;
    }
    draw::Atlas atlas;
    draw::TextMetrics metrics;
};

// The static is built on the first call, which happens inside a running test, so a failed load is
// reported there. Later calls share the same loaded atlas and metrics.
const Art& art() {
    static Art a;
    return a;
}

// Builds one draw command as a frame holds it: the source tells whose drawing it is, and the rect
// is corner and size. The cell is looked up in the shared atlas, so the sprite refers to real art
// and not to a made-up cell.
draw::Command sprite(const SceneObject* source, const std::string& cell, draw::Rect r, float angle = 0,
                     float alpha = 1) {
    draw::Sprite s;
    s.cell = art().atlas.find(cell);
    s.rect = r;
    s.angle = angle;
    s.tint.a = alpha;
    return {source, s};
}

/// The shipped data with the level tables replaced: world 1 and world 2 of one level each, the second
/// with about twice the objects of the first on the same clock, and the hidden copies in front of every
/// decoy.
fs::path twoLevelData(const fs::path& where) {
    fs::copy(REEF_DATA_DIR, where, fs::copy_options::recursive);
    fs::path scene = where / "scenes" / "JSGame.json";
    json j = json::parse(std::ifstream(scene));
    // Searches the scene tree depth first, wherever the object is nested, and returns true at the
    // first controller it changes, so that the callers up the chain stop too. It is a
    // std::function because the lambda has to call itself.
    std::function<bool(json&)> patch = [&](json& node) {
        // The is_object test has to come first: value() throws on a node that is not an object.
        if (node.is_object() && node.value("name", "") == "GCIcons") {
            for (json& c : node["components"])
                if (c.value("type", "") == "HOGGameController") {
                    c["LEVELS_PER_WORLD"] = {1, 1};
                    // The sizes set the density: going from 1.3 to 0.9 packs (1.3 / 0.9)² = 2.09
                    // times as many objects into the same area.
                    c["OBJECT_SIZES"] = {{1.3, 1.3}, {0.9, 0.9}};
                    c["NUMBER_OF_OBJECTS"] = {{4, 4, 4}, {4, 4, 4}};
                    // Both levels get the same times and the same number of copies, so the number
                    // of objects is what can set their win rates apart.
                    c["TIMES"] = {{8, 8, 8}, {8, 8, 8}};
                    c["MOVEMENTS"] = {{0, 0}, {0, 0}};
                    c["hiddenObjectZaxis"] = {-1};
                    return true;
                }
        }
        // Without this guard a string or number would be walked as one element, itself, and the
        // search would not end.
        if (node.is_object() || node.is_array())
            for (auto& [k, v] : node.items())
                if (patch(v))
                    return true;
        return false;
    };
    EXPECT_TRUE(patch(j)) << "the level scene has its controller";
    // The temporary stream is flushed and closed at the end of this statement, so the scene is
    // complete on disk before the command reads it.
    std::ofstream(scene) << j.dump(1);
    return where;
}

} // namespace

TEST(CopyVisibilityTest, TheShareOfACopyIsWhatTheSpritesDrawnAfterItLeaveUncovered) {
    // The two addresses serve as tags for telling one source from another. Nothing lives there, so
    // this test relies on the share being computed without looking into the objects.
    SceneObject* copy = reinterpret_cast<SceneObject*>(0x10);
    SceneObject* other = reinterpret_cast<SceneObject*>(0x20);
    const std::string emoji = art().atlas.cells().front().name;
    const draw::Rect at{100, 100, 60, 60};
    struct Case {
        const char* name;
        std::vector<draw::Command> before, after; ///< Drawn before and after the copy.
        // Both bounds are inclusive, so equal bounds demand exactly that value.
        float low, high;
    };
    // The copy covers x and y from 100 to 160. A rect from x = 130 hides its right half, hence
    // about 0.5. The turned bar stands upright, 10 wide across the 60 of the copy, which hides
    // about a sixth and leaves about 0.83. The ranges allow for art that does not fill its square.
    const std::vector<Case> cases = {
        {.name = "nothing over it", .before = {}, .after = {}, .low = 1.0f, .high = 1.0f},
        {.name = "a decoy under it",
         .before = {sprite(other, emoji, at)},
         .after = {},
         .low = 1.0f,
         .high = 1.0f},
        {.name = "a decoy right over it",
         .before = {},
         .after = {sprite(other, emoji, at)},
         .low = 0.0f,
         .high = 0.0f},
        {.name = "a decoy over its right half",
         .before = {},
         .after = {sprite(other, draw::Atlas::shapeName("rect"), {130, 60, 100, 100})},
         .low = 0.4f,
         .high = 0.6f},
        {.name = "a decoy beside it",
         .before = {},
         .after = {sprite(other, emoji, {200, 100, 60, 60})},
         .low = 1.0f,
         .high = 1.0f},
        {.name = "a nearly clear decoy over it",
         .before = {},
         .after = {sprite(other, emoji, at, 0, 0.1f)},
         .low = 1.0f,
         .high = 1.0f},
        {.name = "an emoji touching its corner: the corners are clear",
         .before = {},
         .after = {sprite(other, emoji, {150, 150, 60, 60})},
         .low = 1.0f,
         .high = 1.0f},
        {.name = "a bar turned over its middle",
         .before = {},
         .after = {sprite(other, draw::Atlas::shapeName("rect"), {60, 125, 140, 10}, 90)},
         .low = 0.75f,
         .high = 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw::Frame f;
        // The order in the list is the drawing order: what comes before the copy lies under it,
        // what comes after lies over it.
        f.commands = c.before;
        f.commands.push_back(sprite(copy, emoji, at));
        f.commands.insert(f.commands.end(), c.after.begin(), c.after.end());
        float share = CopyVisibility::share(f, art().atlas, copy);
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
    // The value -1 keeps a copy that was not drawn apart from one that is wholly covered, which
    // gives 0.
    EXPECT_EQ(CopyVisibility::share(draw::Frame{}, art().atlas, copy), -1) << "not drawn at all";
}

TEST(BalanceCurveTest, FlagsLaterLevelsMuchEasierCopiesHardlySeenAndLevelsNobodyWins) {
    // Makes a level entry with just the fields this test varies; ease is the higher the easier the
    // level.
    auto level = [](int world, int n, double ease, double win, double minShare) {
        return json{{"world", world},
                    {"level", n},
                    {"ease", ease},
                    {"winRate", win},
                    {"visibleShare", {{"min", minShare}}}};
    };
    // Level 1-4 is measured against 1-2 (0.7 - 0.5 = 0.2), not against its neighbour 1-3, which is
    // easier still. Level 1-3 is also the one with a copy showing as little as 0.1, so it is
    // flagged twice.
    json levels = {level(1, 1, 0.9, 1, 0.5),  level(1, 2, 0.5, 0.8, 0.5), level(1, 3, 0.8, 1, 0.1),
                   level(1, 4, 0.7, 1, 0.5),  level(2, 1, 0.3, 0.5, 0.5), level(2, 2, 0.0, 0, 0.5),
                   level(2, 3, 0.6, 0.9, 0.5)};
    json flagged = BalanceCurve::outOfLine(levels);
    std::vector<std::string> seen;
    for (const json& f : flagged)
        seen.push_back(f["kind"].get<std::string>() + " " + std::to_string(f["world"].get<int>()) + "-" +
                       std::to_string(f["level"].get<int>()));
    // World 1 level 3 and 2-3 are easier than the hardest level before them by 0.3 and 0.6; 1-4 by only 0.2.
    // A level of another world never counts against the first.
    EXPECT_EQ(seen, (std::vector<std::string>{"unwinnable 2-2", "easier 2-3", "easier 1-3", "covered 1-3"}));
    // The second entry is "easier 2-3", and its reason has to name 2-2 with ease 0.0, the hardest
    // before it, and not 2-1 with 0.3.
    EXPECT_NE(flagged[1]["why"].get<std::string>().find("level 2 before it"), std::string::npos)
        << flagged[1];
}

// Plays the same attempt on a new trial and on one that has already played three others, and
// compares the results exactly, times and shares included. Anything carried over from an earlier
// attempt would show as a difference.
TEST(BalanceTrialTest, EachAttemptStartsFromAFreshStateWhateverCameBefore) {
    PlayerModel model;
    BalanceTrial alone(REEF_DATA_DIR, model, art().atlas, art().metrics);
    ASSERT_TRUE(alone.ok()) << alone.problem();
    TrialResult first = alone.play(2, 5, 99);
    BalanceTrial busy(REEF_DATA_DIR, model, art().atlas, art().metrics);
    busy.play(1, 1, 5);
    busy.play(3, 27, 6);
    // The same level with another last argument: leftovers of this very level are the likeliest to
    // leak into the next attempt.
    busy.play(2, 5, 7);
    TrialResult again = busy.play(2, 5, 99);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.stars, first.stars);
    EXPECT_EQ(again.timeLeft, first.timeLeft);
    EXPECT_EQ(again.wrongPresses, first.wrongPresses);
    EXPECT_EQ(again.hintsUsed, first.hintsUsed);
    EXPECT_EQ(again.shares, first.shares);
    EXPECT_EQ(first.hidden, 5) << "world 2 level 5 hides five copies";
    // There is one share for each hidden copy.
    EXPECT_EQ(first.shares.size(), 5u);
    EXPECT_GT(first.objects, 40);
}

TEST(BalanceCommandTest, ATwoLevelFolderGivesAPlausibleReportWithItsPlots) {
    const reef::test::ScratchDir scratch("reef-balance");
    const fs::path& dir = scratch.path();
    fs::path data = twoLevelData(dir / "data");
    fs::path out = dir / "report";
    // The paths stand in single quotes because the command is passed as one string.
    test::ProgramRun r =
        test::runProgram("'" + std::string(REEF_SIM) + "' balance --runs 60 --jobs 2 --data '" +
                         data.string() + "' --out '" + out.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json report = json::parse(std::ifstream(out / "balance.json"));
    // Has to be an ASSERT, since the next two lines index both levels.
    ASSERT_EQ(report["levels"].size(), 2u);
    const json& sparse = report["levels"][0];
    const json& dense = report["levels"][1];
    EXPECT_EQ(sparse["runs"], 60);
    // The sizes predict a factor near 2.09; 1.6 leaves room for the way objects fit at the edges.
    EXPECT_GT(dense["objects"].get<double>(), 1.6 * sparse["objects"].get<double>())
        << "about twice the objects";
    EXPECT_GT(sparse["winRate"].get<double>(), dense["winRate"].get<double>() + 0.1)
        << "more objects to look through: fewer wins";
    for (const json& l : report["levels"]) {
        SCOPED_TRACE(l.dump());
        const json& share = l["visibleShare"];
        EXPECT_LE(0, share["min"].get<double>());
        EXPECT_LE(share["min"].get<double>(), share["p10"].get<double>());
        EXPECT_LE(share["min"].get<double>(), share["mean"].get<double>());
        EXPECT_LE(share["mean"].get<double>(), 1);
        // The controller was patched to put the copies in front, so even the tenth percentile has
        // to stay nearly whole.
        EXPECT_GT(share["p10"].get<double>(), 0.9)
            << "in front of the decoys, only the other copies cover a copy";
        double starShares = 0;
        // An attempt is either lost or won with 0 to 3 stars, so the five shares add up to one,
        // give or take rounding.
        for (const char* k : {"lost", "0", "1", "2", "3"})
            starShares += l["stars"][k].get<double>();
        EXPECT_NEAR(starShares, 1, 0.01);
    }
    EXPECT_TRUE(report["model"].contains("scanSecondsPerObject"))
        << "the model's constants are in the report";
    std::ifstream page(out / "index.html");
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<img alt=\"plot\" src=\"data:image/png;base64,"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos) << "nothing to fetch: the page stands alone";
}
