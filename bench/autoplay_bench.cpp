// Memory of a whole game: the autoplay bot plays all three worlds through the real controls, and the
// resident set is read after every attempt. The headless runner must stay small and flat from level to
// level (nothing of an attempt may outlive its scene).
#include "../apps/cli/Autoplay.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <unistd.h>
#include <vector>

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Each line the bot prints is one attempt (and, last, the summary): sample the resident set there.
class SamplingBuf : public std::streambuf {
public:
    std::vector<double> samples;

protected:
    int overflow(int c) override {
        if (c == '\n')
            samples.push_back(residentMiB());
        return c;
    }
};

void BM_AutoplayWholeGame(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        SamplingBuf lines;
        std::ostream out(&lines);
        SamplingBuf quiet;
        std::ostream err(&quiet);
        reef::AutoplayOptions options;
        options.seed = 1;
        options.skill = 1;
        options.dataDir = REEF_DATA_DIR;
        if (reef::runAutoplay(options, out, err) != reef::AutoplayResult::Finished)
            state.SkipWithError("the bot did not reach the end notice");
        samples = lines.samples;
    }
    if (samples.size() < 12)
        return;
    // The first levels warm the caches (templates, assets); from then on the resident set must stay put.
    double afterWarmUp = samples[9];
    double peak = *std::max_element(samples.begin(), samples.end());
    state.counters["attempts"] = static_cast<double>(samples.size() - 1);
    state.counters["peakResidentMiB"] = peak;
    state.counters["residentAfter10MiB"] = afterWarmUp;
    state.counters["residentAtEndMiB"] = samples.back();
    state.counters["growthAfter10MiB"] = samples.back() - afterWarmUp;
}
BENCHMARK(BM_AutoplayWholeGame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
