/*
 * Passes commands to the simulator through a file and parses each line it prints as one JSON
 * reply. The program's error output is discarded, and a line that isn't JSON makes the parser
 * throw.
 */
#include "support/SimDrive.hpp"

#include <cstdio>
#include <fstream>
#include <string>

namespace reef::test {

std::vector<nlohmann::json> driveSim(const std::vector<nlohmann::json>& commands,
                                     const std::filesystem::path& scratch) {
    const std::filesystem::path input = scratch / "commands.jsonl";
    {
        // The inner block closes the file, so every command is on disk before the program starts
        // reading.
        std::ofstream out(input);
        for (const nlohmann::json& c : commands)
            out << c.dump() << "\n";
    }
    const std::string command =
        std::string("\"") + REEF_SIM + "\" drive < \"" + input.string() + "\" 2>/dev/null";
    std::vector<nlohmann::json> replies;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return replies;
    std::string line;
    char buffer[8192];
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            replies.push_back(nlohmann::json::parse(line));
            line.clear();
        }
    }
    pclose(pipe);
    return replies;
}

} // namespace reef::test
