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

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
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

std::atomic<long long> allocations{0};
std::atomic<bool> countAllocations{false};

} // namespace

// Every replaceable form goes through one counting new and one delete, kept out of line: inlined, the
// compiler would see malloc's free called on memory from operator new and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (countAllocations.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}

namespace {

using namespace reef;

constexpr float frame = 1.0f / 60;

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
}
BENCHMARK(BM_BuildLevel)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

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
    allocations = 0;
    long long frames = 0;
    countAllocations = true;
    for (auto _ : state) {
        // Kept well inside the clock so that every frame counts down and none ends the level.
        level.gc->timeLeft = 5000;
        level.engine().step(frame);
        ++frames;
    }
    countAllocations = false;
    state.counters["copies"] = static_cast<double>(level.copies());
    state.counters["clockRan"] = level.gc->timeLeft < 5000 && !level.gc->timeUpOn ? 1 : 0;
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(allocations.load()) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_PlayingFrame)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_Press(benchmark::State& state) {
    Level level;
    level.empty();
    level.gc->hiddenObjectsRange = {10, 10};
    level.build();
    level.step(120);
    SceneObject* target = nullptr;
    for (SceneObject* c : level.gc->edgeTop->children())
        if (c->name == level.gc->objectList[level.gc->hiddenObjectIndex].proto->name + "(Clone)")
            target = c;
    const Vec2 at = level.engine().mainCamera()->worldToScreen(target->transform.position());
    bool isUi = false;
    // The press must land on the hidden copy itself, or the figure times the wrong path.
    if (level.engine().hitTest(at, isUi) != target || isUi)
        state.SkipWithError("the press does not reach the hidden copy");
    for (auto _ : state)
        benchmark::DoNotOptimize(level.engine().hitTest(at, isUi));
    state.counters["copies"] = static_cast<double>(level.copies());
    state.counters["hidden"] = level.gc->numberOfHiddenObjects;
}
BENCHMARK(BM_Press)->Unit(benchmark::kNanosecond);

void BM_ClearAndFall(benchmark::State& state) {
    Level level;
    level.empty();
    level.pitchFor(static_cast<int>(state.range(0)));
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
}
BENCHMARK(BM_ClearAndFall)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
