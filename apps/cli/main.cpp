// reefhunt-sim: the game without drawing, for QA scripts, bots and tests.
#include "game/Driver.hpp"
#include "platform/Log.hpp"
#include "platform/SqlitePrefsStore.hpp"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

std::unique_ptr<reef::PrefsStore> openPrefs(const std::string& dir, std::string& error) {
    return reef::SqlitePrefsStore::open(reef::SqlitePrefsStore::fileIn(dir), error);
}

int drive() {
    reef::Driver driver(openPrefs);
    std::string line;
    while (!driver.finished() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::cout << driver.handleLine(line) << '\n' << std::flush;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reef Hunt without drawing: the automation driver and the bots"};
    app.require_subcommand(1);
    CLI::App* driveCmd = app.add_subcommand("drive", "JSON lines in, one JSON answer line out per command");
    CLI11_PARSE(app, argc, argv);
    if (*driveCmd)
        return drive();
    return 0;
}
