// The floor: the workloads of engine_bench done by flat loops over vectors of plain records, as a program
// written for exactly one job would do them. bench/compare prints the engine's time over this one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60;

struct Pose {
    float x, y, z, angle, sx, sy;
};
struct Copy {
    std::string name;
    Pose pose;
    int parent;
    unsigned colour;
    float w, h, radius;
    bool hidden, found, started;
    int icon = -1; ///< The record the behaviour's icon reference points at.
};
struct Swimmer {
    bool counting;
    float clock, speed, turn, depth, wobble, phase;
    int kind, score, lives, group;
    bool hidden, found;
    float homeX, homeY;
};

float gridX(int i) {
    return static_cast<float>(i % 100) * 0.05f - 2.5f;
}
float gridY(int i) {
    return static_cast<float>(i / 100) * 0.05f - 2.5f;
}

void perCopy(benchmark::State& state, double copies) {
    state.counters["perCopy"] = benchmark::Counter(copies, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

// Each copy is its root record and its shadow child; the root's icon points at its own shadow (as the
// engine's copy re-points the template's reference) and its press area joins the list presses walk; then a
// pass starts them. The lists keep their room from one build to the next, as the engine's do.
void BM_Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Copy> copies;
    std::vector<int> areas;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const int root = static_cast<int>(copies.size());
            copies.push_back({"Crab(Clone)",
                              {gridX(i), gridY(i), 0, 0, 1, 1},
                              -1,
                              ~0u,
                              1,
                              1,
                              0.5f,
                              false,
                              false,
                              false,
                              root + 1});
            copies.push_back({"Shadow", {0, 0, 0, 0, 1, 1}, root, ~0u, 1, 1, 0, false, false, false});
            areas.push_back(root);
        }
        for (Copy& c : copies)
            c.started = true;
        benchmark::DoNotOptimize(copies.data());
        benchmark::DoNotOptimize(areas.data());
        state.PauseTiming();
        copies.clear();
        areas.clear();
        state.ResumeTiming();
    }
    perCopy(state, n);
}

void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Swimmer> swimmers(static_cast<std::size_t>(n),
                                  Swimmer{false, 0, 1, 0, 0, 0.5f, 0, 0, 10, 1, 0, false, false, 0, 0});
    for (int i = 0; i < n; i += 100)
        swimmers[static_cast<std::size_t>(i)].counting = true;
    for (auto _ : state) {
        for (Swimmer& s : swimmers)
            if (s.counting)
                s.clock += frame;
        benchmark::ClobberMemory();
    }
    perCopy(state, n);
}

// The shapes are kept from press to press and made again from the poses only when a count of changes moved
// since they were made (a frame that moves nothing leaves them); the press point is taken from the screen
// into the world as a camera does, and the front-most circle under it wins.
void BM_Press(benchmark::State& state) {
    std::vector<Copy> copies;
    for (int i = 0; i < 10; ++i)
        copies.push_back({"Crab(Clone)",
                          {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 0.5f, 0, 0, 1, 1},
                          -1,
                          ~0u,
                          1,
                          1,
                          0.5f,
                          false,
                          false,
                          true});
    struct Shape {
        float x, y, r, z;
        int copy;
    };
    std::vector<Shape> shapes;
    // A camera of half-height 5 at the origin on a 720 x 1280 screen, and the screen point of copy 7.
    const float screenW = 720, screenH = 1280, halfH = 5, halfW = halfH * screenW / screenH;
    float sx = (copies[7].pose.x / halfW + 1) * 0.5f * screenW,
          sy = (copies[7].pose.y / halfH + 1) * 0.5f * screenH;
    unsigned long long changes = 0, builtAt = ~0ull;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(changes);
        if (builtAt != changes) {
            shapes.clear();
            for (std::size_t i = 0; i < copies.size(); ++i) {
                const Pose& p = copies[i].pose;
                shapes.push_back({p.x, p.y, copies[i].radius * std::fmax(std::fabs(p.sx), std::fabs(p.sy)),
                                  p.z, static_cast<int>(i)});
            }
            builtAt = changes;
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
        const float px = (sx / screenW * 2 - 1) * halfW, py = (sy / screenH * 2 - 1) * halfH;
        int best = -1;
        float bestZ = INFINITY;
        for (const Shape& s : shapes)
            if ((px - s.x) * (px - s.x) + (py - s.y) * (py - s.y) <= s.r * s.r && s.z < bestZ) {
                bestZ = s.z;
                best = s.copy;
            }
        benchmark::DoNotOptimize(best);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

// Bodies fall for 3 s in steps of 1/60 s, then the copies are freed.
void BM_Clear(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    struct Body {
        float vx, vy, spin, gravityScale;
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto* copies = new std::vector<Copy>();
        std::vector<Body> bodies;
        for (int i = 0; i < n; ++i) {
            copies->push_back(
                {"Stone(Clone)", {gridX(i), gridY(i), 0, 0, 1, 1}, -1, ~0u, 1, 1, 0, false, false, true});
            bodies.push_back({0, 0, 0, 1});
        }
        state.ResumeTiming();
        for (int step = 0; step < 180; ++step)
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                Body& b = bodies[i];
                Pose& p = (*copies)[i].pose;
                b.vy += -9.81f * b.gravityScale * frame;
                p.x += b.vx * frame;
                p.y += b.vy * frame;
                p.angle += b.spin * frame;
            }
        benchmark::DoNotOptimize(copies->data());
        delete copies;
        bodies = {};
    }
    perCopy(state, n);
}

BENCHMARK(BM_Build)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press)->UseManualTime()->Iterations(20000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Clear)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
