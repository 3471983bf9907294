// The engine's hot paths: a playing frame with a full play area, making a copy of a small template, and
// what a copy costs in memory. Allocation counts come from the replaced global new.
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"
#include "platform/SpriteRenderer.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <new>
#include <vector>

namespace {

long long allocations = 0;
long long liveBytes = 0; ///< Heap held right now, as malloc rounds it.

} // namespace

void* operator new(std::size_t n) {
    ++allocations;
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p)
        liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace reef;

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

// A template of 2 objects and 4 components: a sprite with a press area and its behaviour, and a
// shadow child.
void addSeaTemplate(Engine& e) {
    auto proto = std::make_unique<SceneObject>(&e, "Crab");
    proto->add<SpriteRenderer>();
    proto->add<CircleCollider2D>();
    proto->add<SeaObject>();
    auto* shadow = new SceneObject(&e, "Shadow");
    shadow->add<SpriteRenderer>();
    shadow->transform.setParent(&proto->transform, false);
    proto->get<SeaObject>()->icon = ObjectRef(shadow);
    e.addTemplate(std::move(proto));
}

void makeWorld(Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->add<Camera>();
    addSeaTemplate(e);
}

void BM_PlayingFrameWith1000Copies(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    TemplateRef crab = e.templateNamed("Crab");
    for (int i = 0; i < 1000; ++i)
        e.instantiate(crab, {static_cast<float>(i % 40) * 0.1f, static_cast<float>(i / 40) * 0.1f, 0}, {});
    for (int i = 0; i < 10; ++i)
        e.step(0.02f);
    long long before = allocations;
    for (auto _ : state)
        e.step(0.02f);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlayingFrameWith1000Copies);

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine e;
    makeWorld(e);
    TemplateRef crab = e.templateNamed("Crab");
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.instantiate(crab, {1, 2, 0}, {0, 0, 0}));
        if (++made == 1000) {
            state.PauseTiming();
            for (SceneObject* r : e.roots())
                if (r->name == "Crab(Clone)")
                    e.destroy(r);
            e.step(0.02f);
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateTemplate);

void BM_MemoryPerCopy(benchmark::State& state) {
    for (auto _ : state) {
        Engine e;
        makeWorld(e);
        TemplateRef crab = e.templateNamed("Crab");
        e.step(0.02f);
        long long before = liveBytes;
        for (int i = 0; i < 1000; ++i)
            e.instantiate(crab, {0, 0, 0}, {0, 0, 0});
        e.step(0.02f);
        state.counters["bytes/copy"] = static_cast<double>(liveBytes - before) / 1000.0;
    }
}
BENCHMARK(BM_MemoryPerCopy)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
