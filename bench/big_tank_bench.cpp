// Start-up of the tank screen with a store of N fish, as a whole process:
// `tankful --headless --start-scene Tank --script S` with S holding `frames 1` and `quit`. Each
// store is written once (fed fish with their own ids and meal times); the measured runs open it
// as a player's game would. Start-up should grow in proportion to the fish.
//
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string GameBinary() {
    if (const char* env = std::getenv("TANKFUL_BINARY"); env && *env) return env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(".") : self.parent_path()) / "tankful";
}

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
    std::vector<std::string> args{bin, "--headless", "--start-scene", "Tank", "--prefs", s.prefs, "--script", s.script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) < 0 || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

void BM_TankStartupWithFish(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Store>> stores;
    const int fish = static_cast<int>(state.range(0));
    auto& store = stores[fish];
    if (!store) store = std::make_unique<Store>(fish);
    const std::string bin = GameBinary();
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
