// The engine's hot paths: the four workloads that bench/floor_bench.cpp does as flat loops (build copies of
// a template, a frame of updating behaviours, a press, a fall and clear), a playing frame with a full play
// area, and what a copy costs in memory. Allocations are counted at malloc (Allocations.cpp).
#include "Allocations.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectPool.hpp"
#include "platform/Reflector.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/SpriteRenderer.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

namespace {

using namespace reef;
using bench::Allocations;

constexpr float frame = 1.0f / 60;

// A sea object as the level places it: fields set in data, no per-frame callback.
class SeaObject : public BehaviourOf<SeaObject> {
public:
    static constexpr std::string_view typeName = "SeaObject";
    bool isHidden = false;
    bool found = false;
    ObjectRef icon;
    Color32 tint{255, 255, 255, 255};
    void reflect(Reflector& r) override {
        r("isHidden", isHidden);
        r("found", found);
        r("icon", icon);
        r("tint", tint);
    }
    void Found() { found = true; }
    static std::vector<MessageEntry> messages() { return {message<&SeaObject::Found>("Found")}; }
};

// A behaviour of a game's usual size whose frame callback does almost nothing: it checks a flag, and one
// copy in a hundred adds the frame time.
class Swimmer : public BehaviourOf<Swimmer> {
public:
    static constexpr std::string_view typeName = "Swimmer";
    bool counting = false;
    float clock = 0;
    float speed = 1, turn = 0, depth = 0, wobble = 0.5f, phase = 0;
    int kind = 0, score = 10, lives = 1, group = 0;
    bool hidden = false, found = false;
    Vec2 home;
    void reflect(Reflector& r) override {
        r("counting", counting);
        r("clock", clock);
        r("speed", speed);
        r("turn", turn);
        r("depth", depth);
        r("wobble", wobble);
        r("phase", phase);
        r("kind", kind);
        r("score", score);
        r("lives", lives);
        r("group", group);
        r("hidden", hidden);
        r("found", found);
        r("home", home);
    }
    void update() override {
        if (counting)
            clock += engine().time().deltaTime;
    }
};

// A template of 2 objects and 4 components: a sprite with a press area and its behaviour, and a
// shadow child. With fewer `pieces`, only the first ones in that order (BM_BuildByPiece): the root, its
// sprite, its press area, its behaviour, the child, the child's sprite, the behaviour's reference to it.
void addSeaTemplate(Engine& e, const char* name = "Crab", int pieces = 6) {
    auto proto = std::make_unique<SceneObject>(&e, name);
    if (pieces >= 1)
        proto->add<SpriteRenderer>();
    if (pieces >= 2)
        proto->add<CircleCollider2D>();
    if (pieces >= 3)
        proto->add<SeaObject>();
    if (pieces >= 4) {
        auto* shadow = new SceneObject(&e, "Shadow");
        if (pieces >= 5)
            shadow->add<SpriteRenderer>();
        shadow->transform.setParent(&proto->transform, false);
        if (pieces >= 6)
            proto->get<SeaObject>()->icon = ObjectRef(shadow);
    }
    e.addTemplate(std::move(proto));
}

void addTemplate(Engine& e, const char* name, bool body, bool swimmer) {
    auto proto = std::make_unique<SceneObject>(&e, name);
    proto->add<SpriteRenderer>();
    if (body)
        proto->add<Rigidbody2D>();
    if (swimmer)
        proto->add<Swimmer>();
    e.addTemplate(std::move(proto));
}

void makeWorld(Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->add<Camera>();
    addSeaTemplate(e);
    addTemplate(e, "Fish", false, true);
    addTemplate(e, "Stone", true, false);
}

Vec3 gridPoint(int i) {
    return {static_cast<float>(i % 100) * 0.05f - 2.5f, static_cast<float>(i / 100) * 0.05f - 2.5f, 0};
}

// Into the caller's list, which keeps its room from one board to the next as the floor's lists do: the
// list is the benchmark's, not the engine's, so its allocation is not the engine's either.
void placeCopies(Engine& e, const char* name, int n, std::vector<SceneObject*>& made) {
    TemplateRef t = e.templateNamed(name);
    made.clear();
    made.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        made.push_back(e.instantiate(t, gridPoint(i), {}));
}

std::vector<SceneObject*> placeCopies(Engine& e, const char* name, int n) {
    std::vector<SceneObject*> made;
    placeCopies(e, name, n, made);
    return made;
}

void destroyAll(Engine& e, const std::vector<SceneObject*>& copies) {
    for (SceneObject* c : copies)
        e.destroy(c);
    e.step(frame);
}

/// Time per copy, printed next to the time per iteration so that growth faster than N shows.
void perCopy(benchmark::State& state, double copies) {
    state.counters["perCopy"] = benchmark::Counter(copies, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

void allocsPer(benchmark::State& state, const char* name, long long allocations) {
    state.counters[name] = static_cast<double>(allocations) /
                           static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// Ten frames to settle, then the timed frames, with the allocations they make.
void timeFrames(benchmark::State& state, Engine& e, float dt) {
    for (int i = 0; i < 10; ++i)
        e.step(dt);
    Allocations::reset();
    Allocations::setCounting(true);
    for (auto _ : state)
        e.step(dt);
    Allocations::setCounting(false);
    allocsPer(state, "allocsPerFrame", Allocations::count());
}

// Boards of N copies of template `name`, each with the frame in which their start callbacks run.
void timeBuilds(benchmark::State& state, Engine& e, const char* name, int n) {
    e.step(frame);
    std::vector<SceneObject*> made;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations::count();
        Allocations::setCounting(true);
        placeCopies(e, name, n, made);
        e.step(frame);
        Allocations::setCounting(false);
        allocations += Allocations::count() - before;
        state.PauseTiming();
        destroyAll(e, made);
        state.ResumeTiming();
    }
    perCopy(state, n);
    state.counters["allocsPerCopy"] =
        static_cast<double>(allocations) / static_cast<double>(n) / static_cast<double>(state.iterations());
}

// N copies of the two-object template, and the frame in which their start callbacks run.
void BM_Build(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    timeBuilds(state, e, "Crab", static_cast<int>(state.range(0)));
}

// What each piece of the template adds to a copy: 1000 copies of it cut down to its first P pieces (0, the
// root alone, to 6, the whole template). Differences between neighbours are the prices of the pieces.
void BM_BuildByPiece(benchmark::State& state) {
    constexpr const char* cut = "Cut";
    Engine e;
    makeWorld(e);
    addSeaTemplate(e, cut, static_cast<int>(state.range(0)));
    timeBuilds(state, e, cut, 1000);
}

// One frame of N copies whose behaviour has a frame callback.
void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    makeWorld(e);
    std::vector<SceneObject*> made = placeCopies(e, "Fish", n);
    for (int i = 0; i < n; i += 100)
        made[static_cast<std::size_t>(i)]->get<Swimmer>()->counting = true;
    timeFrames(state, e, frame);
    benchmark::DoNotOptimize(made.front()->get<Swimmer>()->clock);
    perCopy(state, n);
}

// A press on one of 10 press areas, as the frame that follows the last one delivers it: whatever the
// frame changed, the press sees it.
void BM_Press(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    std::vector<SceneObject*> made;
    TemplateRef crab = e.templateNamed("Crab");
    for (int i = 0; i < 10; ++i)
        made.push_back(
            e.instantiate(crab, {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 0.5f, 0}, {}));
    e.step(frame);
    const Vec2 at = e.mainCamera()->worldToScreen(made[7]->transform.position());
    bool isUi = false;
    if (e.hitTest(at, isUi) != made[7] || isUi)
        state.SkipWithError("the press does not reach its copy");
    long long allocations = 0;
    for (auto _ : state) {
        e.step(frame);
        const long long before = Allocations::count();
        Allocations::setCounting(true);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(e.hitTest(at, isUi));
        const auto t1 = std::chrono::steady_clock::now();
        Allocations::setCounting(false);
        allocations += Allocations::count() - before;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    allocsPer(state, "allocsPerPress", allocations);
}

// N bodies fall for 3 s in steps of 1/60 s, and are then destroyed.
void BM_Clear(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    makeWorld(e);
    e.time().fixedDeltaTime = frame;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SceneObject*> made = placeCopies(e, "Stone", n);
        e.step(frame);
        state.ResumeTiming();
        for (int i = 0; i < 180; ++i)
            e.step(frame);
        destroyAll(e, made);
    }
    perCopy(state, n);
}

// Makes N copies with a frame callback in its update and destroys them at once: they die in the frame they
// were made, before their first start, and each leaves the start list it joined.
class BoardFlash : public BehaviourOf<BoardFlash> {
public:
    static constexpr std::string_view typeName = "BoardFlash";
    int copies = 0;
    void update() override {
        if (copies > 0)
            for (SceneObject* c : placeCopies(engine(), "Fish", std::exchange(copies, 0)))
                engine().destroy(c);
    }
};

void BM_EmptyInTheFrameItWasMade(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    makeWorld(e);
    auto& flash = e.createObject("Flash")->add<BoardFlash>();
    e.step(frame);
    for (auto _ : state) {
        flash.copies = n;
        e.step(frame);
    }
    perCopy(state, n);
}

// N copies, each waiting for a delayed call, destroyed at once: each drops its own call.
class Waiter : public BehaviourOf<Waiter> {
public:
    static constexpr std::string_view typeName = "Waiter";
    void Ring() {}
    static std::vector<MessageEntry> messages() { return {message<&Waiter::Ring>("Ring")}; }
};

// N copies of a body, each fitted by `fit`, and their first frame, outside the timing.
template <class Fit>
std::vector<SceneObject*> placeUntimed(benchmark::State& state, Engine& e, int n, Fit fit) {
    state.PauseTiming();
    std::vector<SceneObject*> made = placeCopies(e, "Stone", n);
    fit(made);
    e.step(frame);
    state.ResumeTiming();
    return made;
}

// Times emptying a board of N copies fitted by `fit` (outside the timing), by `clear`.
template <class Fit, class Clear> void timeClears(benchmark::State& state, Fit fit, Clear clear) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    makeWorld(e);
    for (auto _ : state) {
        std::vector<SceneObject*> made = placeUntimed(state, e, n, fit);
        clear(e, made);
    }
    perCopy(state, n);
}

void BM_ClearWaitingForCalls(benchmark::State& state) {
    timeClears(
        state,
        [](const std::vector<SceneObject*>& placed) {
            for (SceneObject* c : placed)
                c->add<Waiter>().invoke("Ring", 60);
        },
        destroyAll);
}

// N copies, each running two routines (the entrances of all, then the wiggles of all, so that a copy's two
// lie N apart in the scheduler's list), destroyed at once: each ends only its own.
class Wiggler : public BehaviourOf<Wiggler> {
public:
    static constexpr std::string_view typeName = "Wiggler";
    Routine Forever() {
        for (;;)
            co_await WaitForFrame{};
    }
};

void BM_ClearRunningRoutines(benchmark::State& state) {
    std::vector<Wiggler*> wigglers;
    timeClears(
        state,
        [&](const std::vector<SceneObject*>& placed) {
            wigglers.clear();
            for (SceneObject* c : placed)
                wigglers.push_back(&c->add<Wiggler>());
            for (int round = 0; round < 2; ++round)
                for (Wiggler* w : wigglers)
                    w->startRoutine(w->Forever());
        },
        destroyAll);
}

// N copies lose their body and their wiggle (a routine running) one frame, and are destroyed the next;
// each one's behaviour drops its sprite as it goes, so the component queue fills while the copies are
// destroyed.
class Shedder : public BehaviourOf<Shedder> {
public:
    static constexpr std::string_view typeName = "Shedder";
    void onDestroy() override { engine().destroy(object().get<SpriteRenderer>()); }
};

void BM_ClearRemovingComponents(benchmark::State& state) {
    timeClears(
        state,
        [](const std::vector<SceneObject*>& placed) {
            for (SceneObject* c : placed) {
                c->add<Shedder>();
                auto& w = c->add<Wiggler>();
                w.startRoutine(w.Forever());
            }
        },
        [](Engine& e, const std::vector<SceneObject*>& made) {
            for (SceneObject* c : made) {
                e.destroy(c->get<Rigidbody2D>());
                e.destroy(c->get<Wiggler>());
            }
            e.step(frame);
            destroyAll(e, made);
        });
}

BENCHMARK(BM_Build)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildByPiece)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press)->UseManualTime()->Iterations(20000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Clear)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearWaitingForCalls)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearRunningRoutines)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearRemovingComponents)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyInTheFrameItWasMade)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

void BM_PlayingFrameWith1000Copies(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    placeCopies(e, "Crab", 1000);
    timeFrames(state, e, 0.02f);
}
BENCHMARK(BM_PlayingFrameWith1000Copies);

// Shows or hides one copy and switches another's sprite every frame, as a level's behaviours do in play.
class Blinker : public BehaviourOf<Blinker> {
public:
    static constexpr std::string_view typeName = "Blinker";
    ObjectRef shown, switched;
    void reflect(Reflector& r) override {
        r("shown", shown);
        r("switched", switched);
    }
    void update() override {
        if (shown)
            shown->setActive(!shown->activeSelf());
        if (auto* sprite = switched ? switched->get<SpriteRenderer>() : nullptr)
            sprite->setEnabled(!sprite->enabled());
    }
};

void BM_FrameShowingAndHiding(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    std::vector<SceneObject*> made = placeCopies(e, "Crab", 1000);
    auto& blinker = e.createObject("Blinker")->add<Blinker>();
    blinker.shown = ObjectRef(made[10]);
    blinker.switched = ObjectRef(made[20]);
    timeFrames(state, e, 0.02f);
}
BENCHMARK(BM_FrameShowingAndHiding);

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    TemplateRef crab = e.templateNamed("Crab");
    std::vector<SceneObject*> made;
    made.reserve(1000);
    for (auto _ : state) {
        made.push_back(e.instantiate(crab, {1, 2, 0}, {0, 0, 0}));
        if (made.size() == 1000) {
            state.PauseTiming();
            destroyAll(e, made);
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateTemplate);

void BM_MemoryPerCopy(benchmark::State& state) {
    for (auto _ : state) {
        Engine e;
        makeWorld(e);
        e.step(0.02f);
        std::vector<SceneObject*> made;
        made.reserve(1000);
        // The pool's chunks count as what the copies use of them, whoever took them from the heap.
        const long long before = Allocations::liveBytes();
        const ObjectPool::Usage poolBefore = ObjectPool::usage();
        Allocations::setCounting(true);
        for (int i = 0; i < 1000; ++i)
            made.push_back(e.instantiate(e.templateNamed("Crab"), {0, 0, 0}, {0, 0, 0}));
        e.step(0.02f);
        Allocations::setCounting(false);
        const ObjectPool::Usage poolAfter = ObjectPool::usage();
        const auto pooled = static_cast<long long>(poolAfter.inUse - poolBefore.inUse) -
                            static_cast<long long>(poolAfter.reserved - poolBefore.reserved);
        state.counters["bytes/copy"] =
            static_cast<double>(Allocations::liveBytes() - before + pooled) / 1000.0;
    }
}
BENCHMARK(BM_MemoryPerCopy)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
