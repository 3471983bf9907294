// Level play on the real engine and the shipped level scene: building a level, a playing frame, a press,
// and clearing the play area with its fall.
#include "game/Game.hpp"
#include "level/HOGGameController.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Messages.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/RectTransform.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include "Allocations.hpp"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

// The engine's own sources ask for these type records without seeing their definition; an optimised build
// may inline every other use, so the benchmark provides them once.
template const reef::TypeInfo& reef::TypeInfo::of<reef::Animation>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Button>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Camera>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Canvas>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::CircleCollider2D>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::EventSystem>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Image>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::RectTransform>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Rigidbody2D>();
template const reef::TypeInfo& reef::TypeInfo::of<reef::Text>();

namespace {

using namespace reef;
using bench::Allocations;

constexpr float frame = 1.0f / 60;

/// Time per copy, printed next to the time per iteration so that growth faster than N shows.
void perCopy(benchmark::State& state, double copies) {
    state.counters["perCopy"] = benchmark::Counter(copies, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

/// A booted game sitting in the level scene, with its controller.
struct Level {
    MemoryPrefsStore prefs;
    Game game;
    HOGGameController* gc = nullptr;

    explicit Level(int world = 1, int level = 1) {
        Log::setEcho(false);
        BootOptions options;
        options.dataDir = REEF_DATA_DIR;
        std::string error;
        if (!game.boot(options, &prefs, nullptr, nullptr, error))
            throw std::runtime_error(error);
        step(2);
        GeneralSettings::worldNumber = world;
        GeneralSettings::levelNumber = level;
        engine().loadScene("JSGame");
        step(1);
        gc = engine().find("GCIcons")->get<HOGGameController>();
        // The task window and every entrance are over; the clock runs and never runs out.
        step(200);
        gc->totalTime = gc->timeLeft = 1e9f;
        Log::take();
    }
    Engine& engine() { return game.engine(); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine().step(frame);
    }
    std::size_t copies() { return gc->edgeTop->childCount(); }
    /// Destroys every copy on the play area.
    void empty() {
        for (SceneObject* c : gc->edgeTop->children())
            engine().destroy(c);
        step(1);
    }
    /// Places a fresh level with the controller's own generation routine.
    void build() {
        gc->stopAllRoutines();
        gc->startRoutine(gc->CreateLevel());
    }
    /// Chooses the pitch (and scale) that gives about `n` copies on the play area.
    void pitchFor(int n) {
        float lo = 0.05f, hi = 3;
        for (int i = 0; i < 40; ++i) {
            float mid = (lo + hi) / 2;
            (gridCount(mid) > n ? lo : hi) = mid;
        }
        gc->objectGap = hi;
    }
    int gridCount(float gap) const {
        int count = 0;
        for (float y = 0; y <= gc->areaHeight; y += gap) {
            float margin = (gc->areaWidth - std::floor(gc->areaWidth / gap) * gap) * 0.5f;
            for (float x = margin; x <= gc->areaWidth; x += gap)
                ++count;
        }
        return count + static_cast<int>(gc->hiddenObjectsRange.x);
    }
};

void BM_BuildLevel(benchmark::State& state) {
    Level level;
    level.empty();
    level.pitchFor(static_cast<int>(state.range(0)));
    std::size_t copies = 0;
    for (auto _ : state) {
        level.build();
        level.step(1); // the copies' start callbacks run in the frame that follows
        state.PauseTiming();
        copies = level.copies();
        level.empty();
        state.ResumeTiming();
    }
    state.counters["copies"] = static_cast<double>(copies);
    perCopy(state, static_cast<double>(copies));
}
BENCHMARK(BM_BuildLevel)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BuildDensestShippedLevel(benchmark::State& state) {
    const int world = static_cast<int>(state.range(0));
    Level level(world, 27);
    level.empty();
    std::size_t copies = 0;
    for (auto _ : state) {
        level.gc->LevelCreator(world, 27);
        level.build();
        level.step(1);
        state.PauseTiming();
        copies = level.copies();
        level.empty();
        state.ResumeTiming();
    }
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["world"] = world;
}
BENCHMARK(BM_BuildDensestShippedLevel)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PlayingFrame(benchmark::State& state) {
    Level level;
    level.empty();
    level.pitchFor(static_cast<int>(state.range(0)));
    level.build();
    level.step(120);
    level.gc->StartTimer();
    level.gc->totalTime = 10000;
    // Frames with events come first and are not counted: the clock at half the time takes the first stars
    // away (a cue and a burst each), and 8 s into the first level its guide shows the pulse.
    for (int i = 0; i < 600; ++i) {
        level.gc->timeLeft = 5000;
        level.engine().step(frame);
    }
    Allocations::reset();
    long long frames = 0;
    Allocations::setCounting(true);
    for (auto _ : state) {
        // Kept well inside the clock so that every frame counts down and none ends the level.
        level.gc->timeLeft = 5000;
        level.engine().step(frame);
        ++frames;
    }
    Allocations::setCounting(false);
    state.counters["copies"] = static_cast<double>(level.copies());
    perCopy(state, static_cast<double>(level.copies()));
    state.counters["clockRan"] = level.gc->timeLeft < 5000 && !level.gc->timeUpOn ? 1 : 0;
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(Allocations::count()) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_PlayingFrame)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A press on a hidden copy of the densest shipped level (its HUD and every copy on the board), as the frame
// after the last delivers it: each press follows a frame of play, so nothing the routing keeps from
// earlier presses is taken for granted. Only the routing's lookup is timed, not the copy's answer.
void BM_Press(benchmark::State& state) {
    Level level(3, 27);
    level.empty();
    level.gc->LevelCreator(3, 27);
    level.gc->hiddenObjectsRange = {10, 10};
    level.build();
    level.step(120);
    level.gc->StartTimer();
    level.gc->totalTime = 10000;
    SceneObject* target = nullptr;
    for (SceneObject* c : level.gc->edgeTop->children())
        if (c->name == level.gc->objectList[level.gc->hiddenObjectIndex].proto->name + "(Clone)")
            target = c;
    const Vec2 at = level.engine().mainCamera()->worldToScreen(target->transform.position());
    bool isUi = false;
    // The press must land on the hidden copy itself, or the figure times the wrong path.
    if (level.engine().hitTest(at, isUi) != target || isUi)
        state.SkipWithError("the press does not reach the hidden copy");
    long long allocations = 0;
    for (auto _ : state) {
        level.gc->timeLeft = 5000;
        level.engine().step(frame);
        const long long before = Allocations::count();
        Allocations::setCounting(true);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(level.engine().hitTest(at, isUi));
        const auto t1 = std::chrono::steady_clock::now();
        Allocations::setCounting(false);
        allocations += Allocations::count() - before;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["copies"] = static_cast<double>(level.copies());
    state.counters["hidden"] = level.gc->numberOfHiddenObjects;
    state.counters["allocsPerPress"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Press)->UseManualTime()->Iterations(5000)->Unit(benchmark::kNanosecond);

// The controller clears the board: every copy falls for 3 s in 180 fixed steps of 1/60 s and is removed.
void BM_ClearAndFall(benchmark::State& state) {
    Level level;
    level.empty();
    level.pitchFor(static_cast<int>(state.range(0)));
    level.engine().time().fixedDeltaTime = frame;
    std::size_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.build();
        level.step(12);
        copies = level.copies();
        state.ResumeTiming();
        level.gc->ClearObjects();
        // Three seconds of flight at 60 frames a second, and the frame in which they are removed.
        for (int i = 0; i < 181; ++i)
            level.engine().step(frame);
        state.PauseTiming();
        if (level.copies() != 0)
            state.SkipWithError("cleared copies outlived their 3 s");
        state.ResumeTiming();
    }
    state.counters["copies"] = static_cast<double>(copies);
    perCopy(state, static_cast<double>(copies));
}
BENCHMARK(BM_ClearAndFall)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Destroying every copy on the board in one frame: one frame after the build (argument 0), while every copy's
// entrance routine still runs, and after the entrances are over (argument 1).
void BM_EmptyBoard(benchmark::State& state) {
    const bool settled = state.range(1) != 0;
    Level level;
    level.empty();
    level.pitchFor(static_cast<int>(state.range(0)));
    std::size_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.build();
        level.step(settled ? 200 : 1);
        copies = level.copies();
        state.ResumeTiming();
        level.empty();
    }
    state.counters["copies"] = static_cast<double>(copies);
    perCopy(state, static_cast<double>(copies));
}
BENCHMARK(BM_EmptyBoard)
    ->ArgsProduct({{200, 1000, 3000, 10000}, {0, 1}})
    ->ArgNames({"n", "settled"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
