#pragma once
// The autoplay bot: plays Reef Hunt through its real controls, as a player would, and reports each
// attempt. It presses the menu's buttons and the level's hidden copies through the engine, exactly as
// the automation driver's "click" and "press" do, and reads the game's state only to decide what to do.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace reef {

/// How the bot plays.
struct AutoplayOptions {
    std::uint32_t seed = 1; ///< Seeds the game and the bot's own choices.
    /// 0 to 1: how quickly hidden copies are spotted (1 is about a quarter of a second per find).
    float skill = 0.75f;
    float mistakes = 0;   ///< Share of finds preceded by a wrong press, 0 to 1.
    int levels = 0;       ///< Stop after this many attempts; 0: play to the end.
    std::string prefsDir; ///< Preferences folder; empty: a fresh in-memory store.
    bool json = false;    ///< One JSON object per line instead of text.
    std::string dataDir;  ///< Data folder; empty: the shipped one.
};

/// Exit codes of a run.
enum class AutoplayResult { Finished = 0, Stuck = 1, BadSetup = 2, NotSaved = 3 };

/// Plays until the end notice of the last world, the attempt limit, or a dead end. One line per attempt
/// and a summary go to `out`; problems to `err`.
AutoplayResult runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err);

} // namespace reef
