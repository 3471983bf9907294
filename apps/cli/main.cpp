// reefhunt-sim: the game without drawing, for QA scripts, bots and tests.
#include "Autoplay.hpp"
#include "Balance.hpp"
#include "StandInHost.hpp"
#include "game/Driver.hpp"
#include "game/Replayer.hpp"
#include "platform/Log.hpp"
#include "platform/NativeHost.hpp"
#include "platform/SqlitePrefsStore.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Opens the store inside a folder. `drive` hands it to the Driver as a factory, and `run` calls it
// directly and takes a null result as failure, with the reason in `error`.
std::unique_ptr<reef::PrefsStore> openPrefs(const std::string& dir, std::string& error) {
    return reef::SqlitePrefsStore::open(reef::SqlitePrefsStore::fileIn(dir), error);
}

// Answers commands until the driver says it is finished or the input ends. The finished check
// stands first, so no further line is read once the driver is done.
int drive() {
    reef::Driver driver(openPrefs, reef::StandInHost::make);
    std::string line;
    while (!driver.finished() && std::getline(std::cin, line)) {
        // A blank line gets no answer at all. Counting `\r` as blank also covers the empty lines
        // of a file with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // Flushed after each answer: a script that waits for the reply before it sends its next
        // command would otherwise hang on output still in the buffer.
        std::cout << driver.handleLine(line) << '\n' << std::flush;
    }
    return 0;
}

// Plays a recorded session headless: one JSON line per digest the file asks for, and the digest of the
// end. Exit 1 at the first digest that differs from the recording, 2 for a damaged file.
int replay(const std::string& file) {
    std::ifstream in(file);
    // An unreadable file shares exit code 2 with a damaged one, which leaves 1 to mean a differing
    // digest alone.
    if (!in) {
        std::cerr << "reefhunt-sim: " << file << ": cannot read\n";
        return 2;
    }
    // No store folder: a replay never touches a player's store.
    reef::Driver driver;
    reef::Replayer replayer(in, file);
    // Digests go to standard output and the problem to standard error, so a script can read the
    // first as pure JSON lines.
    reef::Replayer::Status s = replayer.runToEnd(driver, std::cout);
    if (s == reef::Replayer::Status::Ended)
        return 0;
    std::cerr << "reefhunt-sim: " << replayer.problem() << '\n';
    return s == reef::Replayer::Status::Differs ? 1 : 2;
}

// `main` binds the options of `run` straight to these fields, so the initial values are the
// defaults: 600 frames of 1/60 s make 10 seconds of game time.
struct RunOptions {
    std::string dataDir; ///< Where the player's store lives; empty: the user's data folder.
    int frames = 600;
    float dt = 1.0f / 60.0f;
    std::uint32_t seed = 1;
};

// Plays the shipped game headless for a number of frames on the player's own store, then saves it, as
// an orderly quit does. A damaged store is left alone: one line, and a non-zero exit.
int run(const RunOptions& o) {
    // Resolved once, so the store that is opened and the path that is reported come from the same
    // folder.
    std::string dir = o.dataDir.empty() ? reef::SqlitePrefsStore::defaultDir() : o.dataDir;
    std::string error;
    // Declared before the game, which gets just a raw pointer to it: locals are destroyed in
    // reverse order, so the store outlives the game.
    auto store = openPrefs(dir, error);
    if (!store) {
        std::cerr << "reefhunt-sim: " << error << '\n';
        return 1;
    }
    reef::Game game;
    reef::RecordingHost host;
    reef::BootOptions boot;
    boot.seed = o.seed;
    // A failed boot returns before the save below, so this function writes nothing for a game that
    // did not start.
    if (!game.boot(boot, store.get(), &host, nullptr, error)) {
        std::cerr << "reefhunt-sim: " << error << '\n';
        return 1;
    }
    // The quit request is tested before each step, so a game that asks to quit gets no further
    // frame. With 0 frames nothing is stepped, yet the store is still saved.
    for (int i = 0; i < o.frames && !game.engine().app().quitRequested(); ++i)
        game.engine().step(o.dt);
    // The last save succeeding is not enough: a save that failed earlier in the run also makes the
    // result a failure.
    bool saved = store->save() && store->failedSaves() == 0;
    // Printed even when the save failed, so a caller has to go by the exit code and not by the
    // presence of this line.
    std::cout << nlohmann::json{{"scene", game.engine().activeSceneName()},
                                {"time", game.engine().time().time},
                                {"store", reef::SqlitePrefsStore::fileIn(dir)}}
                     .dump()
              << '\n';
    if (!saved) {
        std::cerr << "reefhunt-sim: " << reef::SqlitePrefsStore::fileIn(dir) << ": the store did not save ("
                  << store->failedSaves() << " failed saves)\n";
        return 1;
    }
    return 0;
}

} // namespace

// CLI11's ranges let NaN through, since every comparison with it is false.
const CLI::Validator aNumber(
    [](std::string& text) -> std::string {
        // An empty string means "accepted" to CLI11. Text that is no number at all reads as 0 here
        // and passes; the range check used beside this one turns it down.
        return std::isnan(std::strtod(text.c_str(), nullptr)) ? "NaN is not a number here" : "";
    },
    "", "aNumber");

// Options are bound to local variables, parsing fills those, and then the chosen sub-command runs.
// The variables must stay in scope until the parse, since CLI11 writes through references to them.
int main(int argc, char** argv) {
    CLI::App app{"Reef Hunt without drawing: the automation driver and the bots"};
    // Exactly one sub-command must be given, so one of the tests at the end of `main` matches
    // after a successful parse.
    app.require_subcommand(1);
    CLI::App* driveCmd = app.add_subcommand("drive", "JSON lines in, one JSON answer line out per command");

    std::string replayFile;
    CLI::App* replayCmd =
        app.add_subcommand("replay", "Play a recorded session headless and check its state digests");
    replayCmd->add_option("file", replayFile, "The session (JSON lines, as reefhunt --record writes them)")
        ->required();

    reef::BalanceOptions balanceOptions;
    CLI::App* balanceCmd = app.add_subcommand(
        "balance", "Play every level many times with a model player and report how hard each really is");
    balanceCmd->add_option("--runs", balanceOptions.runs, "Attempts per level")->check(CLI::Range(1, 100000));
    balanceCmd->add_option("--seed", balanceOptions.seed, "Seed of every attempt");
    balanceCmd->add_option("--out", balanceOptions.outDir, "Folder for balance.json and index.html");
    balanceCmd->add_option("--data", balanceOptions.dataDir,
                           "Another data folder (default: the shipped one)");
    balanceCmd->add_option("--model", balanceOptions.modelPath,
                           "The player model's constants (default: data/player-model.json)");
    balanceCmd->add_option("--jobs", balanceOptions.jobs, "Processes playing at once")
        ->check(CLI::Range(1, 64));
    bool noHtml = false;
    balanceCmd->add_flag("--no-html", noHtml, "Write balance.json only");

    RunOptions runOptions;
    CLI::App* runCmd =
        app.add_subcommand("run", "Play the game headless for some frames on the player's store");
    runCmd->add_option(
        "--data-dir", runOptions.dataDir,
        "Folder of prefs.sqlite (default: $XDG_DATA_HOME/reefhunt or ~/.local/share/reefhunt)");
    runCmd->add_option("--frames", runOptions.frames, "Frames to run")->check(CLI::Range(0, 10000000));
    runCmd->add_option("--dt", runOptions.dt, "Frame time in seconds")
        ->check(aNumber)
        ->check(CLI::Range(0.0f, 1.0f));
    runCmd->add_option("--seed", runOptions.seed, "Seed of the random generator");

    reef::AutoplayOptions autoplayOptions;
    CLI::App* autoplayCmd =
        app.add_subcommand("autoplay", "A bot plays the game through its controls and reports every attempt");
    autoplayCmd->add_option("--seed", autoplayOptions.seed, "Seed of the game and of the bot's choices");
    autoplayCmd
        ->add_option("--skill", autoplayOptions.skill, "0 to 1: how quickly the bot spots a hidden copy")
        ->check(aNumber)
        ->check(CLI::Range(0.0f, 1.0f));
    autoplayCmd
        ->add_option("--mistakes", autoplayOptions.mistakes, "0 to 1: share of finds after a wrong press")
        ->check(aNumber)
        ->check(CLI::Range(0.0f, 1.0f));
    autoplayCmd
        ->add_option("--levels", autoplayOptions.levels, "Stop after this many attempts (0: play to the end)")
        ->check(CLI::Range(0, 100000));
    autoplayCmd->add_option("--prefs", autoplayOptions.prefsDir,
                            "Folder of the preferences store (default: a fresh one in memory)");
    autoplayCmd->add_flag("--json", autoplayOptions.json, "One JSON object per line");

    // This macro returns from `main` by itself on a bad command line and on `--help`, so the code
    // below sees checked values.
    CLI11_PARSE(app, argc, argv);
    // A sub-command converts to true when it was named on the command line.
    if (*autoplayCmd)
        return static_cast<int>(reef::runAutoplay(autoplayOptions, std::cout, std::cerr));
    if (*driveCmd)
        return drive();
    if (*runCmd)
        return run(runOptions);
    if (*balanceCmd) {
        // The flag is negative and the option positive, so it is turned round here, after parsing
        // has given it its value.
        balanceOptions.html = !noHtml;
        return reef::runBalance(balanceOptions, std::cout, std::cerr);
    }
    if (*replayCmd)
        return replay(replayFile);
    return 0;
}
