#pragma once
// The balance report: every level of every world played many times by the model player from a fresh
// state, summed up per level in balance.json, and drawn with the levels that break the curve in a
// self-contained index.html (plots by tools/balance_report.py, with Debian's matplotlib).
#include <cstdint>
#include <iosfwd>
#include <string>

namespace reef {

/// What `reefhunt-sim balance` does.
struct BalanceOptions {
    int runs = 200;         ///< Attempts per level.
    std::uint32_t seed = 1; ///< Seeds every attempt (with its world, level and number).
    std::string outDir = "balance";
    std::string dataDir;   ///< "" for the shipped data.
    std::string modelPath; ///< "" for the shipped player model.
    int jobs = 4;          ///< Processes playing at once.
    bool html = true;      ///< Also draw index.html.
    bool progress = true;  ///< A progress bar on a terminal.
};

/// Plays, writes DIR/balance.json and DIR/index.html; returns the exit code, with one line on `err` for
/// a failure.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

} // namespace reef
