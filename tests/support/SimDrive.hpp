#pragma once
// Runs the real `reefhunt-sim drive` program on a list of commands, as a QA script would.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace reef::test {

/// Writes `commands` as JSON lines into `scratch`, runs the driver program on them and answers its reply
/// lines (empty when the program could not be started).
std::vector<nlohmann::json> driveSim(const std::vector<nlohmann::json>& commands,
                                     const std::filesystem::path& scratch);

} // namespace reef::test
