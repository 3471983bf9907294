#pragma once
// Runs one of the game's programs as a shell command line, as a player or a script would.
#include <string>
#include <vector>

namespace reef::test {

/// What a program did: its exit code (-1 when it did not exit), its standard output as lines, and its
/// standard error.
struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

/// Runs `commandLine` through the shell with standard input from /dev/null.
ProgramRun runProgram(const std::string& commandLine);

} // namespace reef::test
