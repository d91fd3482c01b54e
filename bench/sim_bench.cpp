// One frame of the aquarium simulation with every per-frame and per-step behaviour and no
// drawing: N fish (a third of them hungry), 30 pellets and 60 decorations in the "Aquarium"
// scene (BM_TankFrame), and the same inside the whole tank screen (BM_TankScreenFrame). Each frame is 0.02 s, so every frame also runs exactly one physics step.
//
// The pellets are sought but never eaten (their Floating is switched off), so every measured
// frame is the same steady state: eating saves the meal with a durable write of the store,
// which prefs_bench measures on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "aquarium/Floating.h"
#include "bench/bench_store.h"
#include "core/CommonVars.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "scenes/AquariumScene.h"
#include "scenes/TankScene.h"

namespace {

constexpr int kPellets = 30;
constexpr int kPlants = 30;
constexpr int kAccessories = 30;
const char* kTank = "Bench";

void AddPellets(engine::Runtime& rt) {
    for (int i = 0; i < kPellets; ++i) {
        engine::GameObject& o = rt.CreateObject("pellet" + std::to_string(i));
        o.transform().SetPosition(
            {rt.random.Range(-6.5f, 6.5f), rt.random.Range(-2.5f, 3.3f), rt.random.Range(0.2f, 3.8f)});
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        o.AddComponent<engine::BoxCollider>().size = engine::Vec3(0.2f);
        o.AddComponent<Floating>().SetEnabled(false);
    }
}

// The same frame inside the whole tank screen: its controller's touch dispatch, the stats
// panel's per-frame and per-step work and every (mostly hidden) panel of the screen.
void RunFrames(benchmark::State& state, const std::string& sceneName, engine::Runtime::SceneBuilder build) {
    const int fish = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    bench_store::TempFolder dir;
    auto prefs = engine::Prefs::Open(dir.File("prefs.sqlite"));
    const int64_t now = engine::TickStamp::FromDateTime({2026, 12, 23, 12, 0, 0});
    // Every third fish last ate 6 hours ago and is hungry.
    bench_store::SaveTank(*prefs, {.name = kTank, .fish = fish, .plants = kPlants, .accessories = kAccessories, .now = now,
                                   .mealAge = [](int i) {
                                       return (i % 3 == 0 ? 6 * 3600 : 600) * engine::TickStamp::kTicksPerSecond;
                                   }});

    engine::Runtime::Options o;
    o.seed = 7;
    o.wallClock = std::make_unique<engine::ManualWallClock>(now);
    o.prefs = prefs.get();
    engine::Runtime rt(std::move(o));
    CommonVars::FishTank = kTank;
    rt.RegisterScene(sceneName, std::move(build));
    rt.LoadScene(sceneName);
    AddPellets(rt);
    for (int i = 0; i < 300; ++i) rt.Step(0.02f);  // pop-ups done, hungry fish on their way

    for (auto _ : state) rt.Step(0.02f);
    state.counters["per_fish"] =
        benchmark::Counter(fish, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TankFrame(benchmark::State& state) { RunFrames(state, scenes::kAquariumScene, scenes::BuildAquarium); }
void BM_TankScreenFrame(benchmark::State& state) { RunFrames(state, "Tank", scenes::BuildTankScene); }

}  // namespace

BENCHMARK(BM_TankFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankScreenFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
