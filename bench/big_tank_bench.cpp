// Start-up of the tank screen with a store of N fish, as a whole process:
// `tankful --headless --start-scene Tank --script S` with S holding `frames 1` and `quit`. Each
// store is written once (fed fish with their own ids and meal times); the measured runs open it
// as a player's game would. Start-up should grow in proportion to the fish.
//
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/process_run.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

struct Store {
    std::string dir, script, prefs;
    explicit Store(int fish) {
        char tmpl[] = "/tmp/tankful-bigtank-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        script = dir + "/first_frame.txt";
        prefs = dir + "/prefs.sqlite";
        std::ofstream(script) << "frames 1\nquit\n";
        const std::string tank = "Tank02";  // the tank a start in the tank screen shows
        auto p = engine::Prefs::Open(prefs);
        const std::string meal = engine::TickStamp::ToText(engine::SystemWallClock().NowTicks());
        engine::Prefs::Batch batch(*p);
        p->SetInt(Keys::FishCount(tank), fish);
        for (int i = 0; i < fish; ++i) {
            const std::string uid = tank + std::to_string(1000 + i % 9000) + std::to_string(100 + i / 9000);
            p->SetInt(Keys::FishId(tank, i), i % 12);
            p->SetString(Keys::FishUid(tank, i), uid);
            p->SetString(Keys::FoodTime(tank, uid), meal);
            p->SetString(Keys::FoodTimeDeath(tank, uid), meal);
        }
        batch.Commit();
    }
    ~Store() {
        std::error_code ec;
        fs::remove_all(dir, ec);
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
