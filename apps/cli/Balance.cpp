/*
 * Measures how hard each level is by having a model player play it many times, then writes the
 * figures to a JSON report and, on request, draws an HTML page from it. The parent loads the model
 * and art, lists the levels and forks worker processes, each taking every n-th level. Workers send
 * lines through pipes: a dot for each attempt and a JSON summary for each finished level. The
 * parent gathers these while it shows progress, waits for the workers, sorts the summaries and
 * looks for levels out of line. The code returns 2 when the setup fails and 1 when a worker or the
 * drawing fails.
 */
#include "Balance.hpp"

#include "BalanceCurve.hpp"
#include "BalanceTrial.hpp"
#include "PlayerModel.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The environment handed on to the Python process that draws the report.
extern char** environ;

namespace reef {

using nlohmann::json;

namespace {

// Depends only on the seed, world, level and run, so an attempt gets the same seed whichever
// worker plays it. The numbers go into separate bit ranges, with world 1, level 2, run 3 giving
// 0x01020003 in the low half, and are then mixed so that neighbouring runs get unrelated seeds.
// The run has the low 16 bits to itself up to 65535.
std::uint32_t runSeed(std::uint32_t seed, int world, int level, int run) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(world) << 24) ^
                      (static_cast<std::uint64_t>(level) << 16) ^ static_cast<std::uint64_t>(run);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Setting the lowest bit keeps the seed from being 0.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32) | 1u;
}

double round3(double v) {
    return std::round(v * 1000) / 1000;
}

// One level's attempts summed up.
json summary(int world, int level, const std::vector<TrialResult>& runs) {
    int wins = 0;
    // Won attempts by stars from 0 to 3. Losses are not in here and are worked out from the number
    // of wins.
    int stars[4] = {0, 0, 0, 0};
    double timeSum = 0, timeSq = 0, wrong = 0, hints = 0, ease = 0, objects = 0;
    std::vector<float> shares;
    for (const TrialResult& r : runs) {
        if (r.won) {
            ++wins;
            ++stars[std::clamp(r.stars, 0, 3)];
            timeSum += r.timeLeft;
            timeSq += static_cast<double>(r.timeLeft) * r.timeLeft;
            // A win with 3 stars adds 1, a win without stars 0.25 and a loss nothing. The mean
            // over all runs is then a score from 0 to 1 that falls as the level gets harder.
            ease += (1.0 + r.stars) / 4.0;
        }
        wrong += r.wrongPresses;
        hints += r.hintsUsed;
        objects += r.objects;
        // Shares of all runs go into one list, so the figures below are per share and not per run.
        shares.insert(shares.end(), r.shares.begin(), r.shares.end());
    }
    // At least 1, so that a level with no runs does not divide by zero.
    const double n = std::max<std::size_t>(1, runs.size());
    std::sort(shares.begin(), shares.end());
    json share = {{"min", nullptr}, {"p10", nullptr}, {"mean", nullptr}};
    if (!shares.empty()) {
        double sum = 0;
        for (float s : shares)
            sum += s;
        share = {{"min", round3(shares.front())},
                 {"p10", round3(shares[shares.size() / 10])},
                 {"mean", round3(sum / static_cast<double>(shares.size()))}};
    }
    json timeLeft = {{"mean", nullptr}, {"sd", nullptr}};
    // Time left is averaged over wins only. Without a win both figures stay null rather than 0,
    // which would read as a very close finish.
    if (wins > 0) {
        double mean = timeSum / wins;
        timeLeft = {{"mean", round3(mean)},
                    {"sd", round3(std::sqrt(std::max(0.0, timeSq / wins - mean * mean)))}};
    }
    // The hidden copies and the seconds are taken from the first run to stand for the level. The
    // reference keeps the temporary alive when there are no runs.
    const TrialResult& first = runs.empty() ? TrialResult{} : runs.front();
    return {{"world", world},
            {"level", level},
            {"runs", runs.size()},
            {"objects", round3(objects / n)},
            {"hiddenCopies", first.hidden},
            {"seconds", first.seconds},
            {"winRate", round3(wins / n)},
            {"stars",
             {{"lost", round3((n - wins) / n)},
              {"0", round3(stars[0] / n)},
              {"1", round3(stars[1] / n)},
              {"2", round3(stars[2] / n)},
              {"3", round3(stars[3] / n)}}},
            {"timeLeft", timeLeft},
            {"wrongPresses", {{"mean", round3(wrong / n)}}},
            {"hintsUsed", {{"mean", round3(hints / n)}}},
            {"visibleShare", share},
            {"ease", round3(ease / n)}};
}

// The carriage return redraws the same line. With integer division, 30 of 120 runs fill 10 of the
// 40 places and show 25%; a total of 0 shows a full bar.
void drawProgress(int done, int total, double seconds) {
    const int width = 40;
    int filled = total > 0 ? done * width / total : width;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(width, '.');
    std::fprintf(stderr, "\r[%s] %3d%% %d/%d runs, %.0f s", bar.c_str(), total > 0 ? done * 100 / total : 100,
                 done, total, seconds);
    std::fflush(stderr);
}

// One worker process: plays its share of the levels and writes a line per attempt ("." ) and per level (the
// summary) to `fd`.
int worker(const BalanceOptions& o, const PlayerModel& model, const draw::Atlas& atlas,
           const draw::TextMetrics& metrics, const std::vector<std::pair<int, int>>& levels, int index,
           int count, int fd) {
    // Made after the fork, so each process has a game of its own.
    BalanceTrial trial(o.dataDir, model, atlas, metrics);
    FILE* out = fdopen(fd, "w");
    if (!trial.ok() || !out)
        return 1;
    // Workers take turns through the list. With 4 workers, worker 1 plays the entries 1, 5, 9 and
    // so on, which spreads each world's levels over all of them.
    for (std::size_t i = static_cast<std::size_t>(index); i < levels.size();
         i += static_cast<std::size_t>(count)) {
        auto [world, level] = levels[i];
        std::vector<TrialResult> runs;
        for (int r = 0; r < o.runs; ++r) {
            runs.push_back(trial.play(world, level, runSeed(o.seed, world, level, r)));
            std::fputs(".\n", out);
            // Sends the dots in batches of 20, so progress moves often without a write for each
            // attempt.
            if (r % 20 == 19)
                std::fflush(out);
        }
        // Without an indent the dump has no line breaks, which the parent needs because it splits
        // the stream at newlines.
        std::fprintf(out, "%s\n", summary(world, level, runs).dump().c_str());
        std::fflush(out);
    }
    std::fclose(out);
    return 0;
}

bool drawReport(const std::string& json, const std::string& html, std::string& error) {
    std::string python = "/usr/bin/python3", script = std::string(REEF_TOOLS_DIR) + "/balance_report.py";
    // The argument list must end in a null pointer and wants non-const characters, hence the cast.
    // No shell is involved, so spaces in the paths need no quoting.
    std::vector<char*> argv{python.data(), script.data(), const_cast<char*>(json.c_str()),
                            const_cast<char*>(html.c_str()), nullptr};
    pid_t pid = 0;
    // This call returns its error code directly instead of setting errno.
    if (int rc = posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0) {
        error = "cannot start " + python + " for the plots";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Covers both a nonzero exit and a death by signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = script + " did not draw the report (python3-matplotlib missing? scripts/setup installs it)";
        return false;
    }
    return true;
}

} // namespace

int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
    auto started = std::chrono::steady_clock::now();
    PlayerModel model;
    std::string error;
    std::string modelPath = o.modelPath.empty() ? PlayerModel::defaultPath() : o.modelPath;
    if (!model.load(modelPath, error)) {
        err << "reefhunt-sim: " << error << '\n';
        return 2;
    }
    draw::Atlas atlas;
    draw::TextMetrics metrics;
    const std::string art = REEF_ART_DIR;
    if (!atlas.load(art + "/atlas.json", error) || !metrics.load(art + "/text-metrics.json", error)) {
        err << "reefhunt-sim: " << error << '\n';
        return 2;
    }
    std::vector<std::pair<int, int>> levels;
    {
        // This trial only checks the setup and reads the level counts. Its scope ends before the
        // workers are forked.
        BalanceTrial probe(o.dataDir, model, atlas, metrics);
        if (!probe.ok()) {
            err << "reefhunt-sim: " << probe.problem() << '\n';
            return 2;
        }
        std::vector<int> perWorld = probe.levelsPerWorld();
        for (std::size_t w = 0; w < perWorld.size(); ++w)
            for (int l = 1; l <= perWorld[w]; ++l)
                levels.emplace_back(static_cast<int>(w) + 1, l);
    }
    if (levels.empty()) {
        err << "reefhunt-sim: the level scene lists no levels (LEVELS_PER_WORLD)\n";
        return 2;
    }
    std::error_code ec;
    // A folder that already exists is not an error, so an earlier report there gets overwritten.
    std::filesystem::create_directories(o.outDir, ec);
    if (ec) {
        err << "reefhunt-sim: " << o.outDir << ": " << ec.message() << '\n';
        return 2;
    }

    // Worker processes, since the game's class-wide state is one per process.
    int count = std::clamp(o.jobs, 1, static_cast<int>(levels.size()));
    std::vector<pid_t> pids;
    std::vector<pollfd> pipes;
    std::vector<std::string> partial;
    // Written out before forking so that the workers do not start with a copy of unwritten output.
    out.flush();
    std::fflush(stdout);
    for (int k = 0; k < count; ++k) {
        int fds[2];
        if (pipe(fds) != 0) {
            err << "reefhunt-sim: cannot make a pipe\n";
            return 2;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // A new worker inherits the read ends of the earlier workers' pipes, which belong to
            // the parent alone.
            for (const pollfd& p : pipes)
                close(p.fd);
            // Ends the child at once, without the parent's exit handlers or static destructors
            // running a second time.
            _exit(worker(o, model, atlas, metrics, levels, k, count, fds[1]));
        }
        // The parent must give up its copy of the write end, or reading would not see the end of
        // the stream when the worker closes its own.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            err << "reefhunt-sim: cannot start a worker\n";
            return 2;
        }
        pids.push_back(pid);
        pipes.push_back({fds[0], POLLIN, 0});
        // Holds the unfinished last line of each worker between reads.
        partial.emplace_back();
    }
    // Drawn only when the error stream is a terminal, so log files stay free of redraws.
    const bool bar = o.progress && isatty(2);
    const int total = static_cast<int>(levels.size()) * o.runs;
    int done = 0, shown = -1, open = count;
    json results = json::array();
    while (open > 0) {
        // Wakes at least every half second, even when no worker has written anything.
        if (poll(pipes.data(), pipes.size(), 500) < 0)
            break;
        for (std::size_t k = 0; k < pipes.size(); ++k) {
            // A finished worker's entry stays in the list with descriptor -1, which poll ignores,
            // so the indexes keep matching the partial lines.
            if (pipes[k].fd < 0 || !(pipes[k].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[65536];
            ssize_t n = read(pipes[k].fd, buf, sizeof buf);
            // Zero means the worker closed its end. An error is handled the same way, and the loop
            // ends once no pipe is open.
            if (n <= 0) {
                close(pipes[k].fd);
                pipes[k].fd = -1;
                --open;
                continue;
            }
            partial[k].append(buf, static_cast<std::size_t>(n));
            std::size_t end;
            // One read can hold many lines and can stop in the middle of one. Complete lines are
            // taken off the front and the rest waits for the next read.
            while ((end = partial[k].find('\n')) != std::string::npos) {
                std::string line = partial[k].substr(0, end);
                partial[k].erase(0, end + 1);
                if (line == ".")
                    ++done;
                else
                    results.push_back(json::parse(line, nullptr, false));
            }
        }
        // The bar is redrawn only when the count has changed. Starting from -1 makes the first
        // pass draw it at 0.
        if (bar && done != shown) {
            shown = done;
            drawProgress(done, total,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    }
    bool workersOk = true;
    for (pid_t pid : pids) {
        int status = 0;
        // Every worker is waited for, even after one has failed, so that none is left as a zombie.
        waitpid(pid, &status, 0);
        workersOk = workersOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (bar)
        std::fputc('\n', stderr);
    // A clean exit is not enough: one summary per level must have arrived as well.
    if (!workersOk || results.size() != levels.size()) {
        err << "reefhunt-sim: a worker stopped before playing its levels\n";
        return 1;
    }
    // Summaries arrive in the order the workers finish. Comparing pairs puts world 1 level 27
    // before world 2 level 1, and the check for levels out of line gets the sorted list.
    std::sort(results.begin(), results.end(), [](const json& a, const json& b) {
        return std::make_pair(a["world"].get<int>(), a["level"].get<int>()) <
               std::make_pair(b["world"].get<int>(), b["level"].get<int>());
    });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    json report{
        {"runs", o.runs},
        {"seed", o.seed},
        {"model", model.toJson()},
        {"modelAbout", model.about},
        {"thresholds", {{"curveGap", BalanceCurve::curveGap}, {"fairShare", BalanceCurve::fairShare}}},
        {"levels", results},
        {"outOfLine", BalanceCurve::outOfLine(results)},
        {"seconds", std::round(seconds * 10) / 10}};
    const std::string jsonFile = (std::filesystem::path(o.outDir) / "balance.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // drawing script reads it.
    std::ofstream(jsonFile) << report.dump(1) << '\n';
    out << "wrote " << jsonFile << " (" << levels.size() << " levels x " << o.runs << " runs in "
        << std::round(seconds * 10) / 10 << " s)\n";
    if (o.html) {
        const std::string htmlFile = (std::filesystem::path(o.outDir) / "index.html").string();
        // When the drawing fails the run returns 1, but the JSON report is already written and
        // stays.
        if (!drawReport(jsonFile, htmlFile, error)) {
            err << "reefhunt-sim: " << error << '\n';
            return 1;
        }
        out << "wrote " << htmlFile << '\n';
    }
    return 0;
}

} // namespace reef
