// Start-up of the tank screen with a store of N fish, as a whole process:
// `tankful --headless --start-scene Tank --script S` with S holding `frames 1` and `quit`. Each
// store is written once (fed fish with their own ids and meal times); the measured runs open it
// as a player's game would. Start-up should grow in proportion to the fish.
//
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_store.h"
#include "bench/process_run.h"
#include "engine/clock.h"
#include "engine/prefs.h"

namespace {

struct Store {
    bench_store::TempFolder dir{"tankful-bigtank"};
    std::string script = dir.File("first_frame.txt"), prefs = dir.File("prefs.sqlite");
    explicit Store(int fish) {
        std::ofstream(script) << "frames 1\nquit\n";
        // Tank02 is the tank a start in the tank screen shows; its fish have just eaten.
        bench_store::SaveTank(*engine::Prefs::Open(prefs), {.name = "Tank02", .fish = fish,
                                                            .now = engine::SystemWallClock().NowTicks(),
                                                            .mealAge = [](int) { return int64_t{0}; }});
    }
};

int RunOnce(const std::string& bin, const Store& s) {
    return bench_run::Spawn({bin, "--headless", "--start-scene", "Tank", "--prefs", s.prefs, "--script", s.script});
}

void BM_TankStartupWithFish(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Store>> stores;
    const int fish = static_cast<int>(state.range(0));
    auto& store = stores[fish];
    if (!store) store = std::make_unique<Store>(fish);
    const std::string bin = bench_run::GameBinary();
    for (auto _ : state) {
        if (int st = RunOnce(bin, *store); st != 0) {
            state.SkipWithError(("the game failed to run (status " + std::to_string(st) + "): " + bin).c_str());
            break;
        }
    }
    state.counters["fish"] = fish;
}

}  // namespace

BENCHMARK(BM_TankStartupWithFish)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
