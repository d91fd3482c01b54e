// Start-up to the first rendered frame of the tank screen, as a whole process:
// `tankful [--headless] --start-scene Tank --script S` with S holding `frames 1` and `quit`, started afresh every time (loading, the store, the
// start scene, fonts and the first frame's pictures all count).
//   BM_StartupToFirstFrame/headless:1/fish:0/kept:1     a fresh store (the first run makes it)
//   BM_StartupToFirstFrame/headless:1/fish:100/kept:1   a tank of 100 fish, 13 plants, 13 decorations
//   BM_StartupToFirstFrame/headless:0/fish:100/kept:1   the same in a window (needs a display: run
//                                                       it under xvfb-run; skipped without one)
// kept:1 starts with the pictures an earlier run kept (a player's every start but the first);
// kept:0 starts with none kept, as the first start after installing does. The benchmark keeps
// its pictures in a folder of its own (XDG_CACHE_HOME), never the user's.
//
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark (both are built into
// the same build folder); the stores are written by `tankful_make_store` from the same folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_run.h"

namespace {

namespace fs = std::filesystem;

using bench_run::BuildFolder;
using bench_run::GameBinary;
using bench_run::Spawn;

struct Workspace {
    std::string dir, script, prefs, cache;
    explicit Workspace(int fish) {
        char tmpl[] = "/tmp/tankful-startup-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        script = dir + "/first_frame.txt";
        prefs = dir + "/prefs.sqlite";
        cache = dir + "/cache";
        std::ofstream(script) << "frames 1\nquit\n";
        if (fish > 0) {
            std::string maker = BuildFolder() / "tankful_make_store";
            std::string n = std::to_string(fish);
            std::vector<std::string> args{maker, prefs, n, "13", "13"};
            made = Spawn(args) == 0;
        }
    }
    bool made = true;
    int warmUp = -1;
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the game once to its first frame.
int RunOnce(const std::string& bin, const Workspace& ws, bool headless) {
    setenv("XDG_CACHE_HOME", ws.cache.c_str(), 1);
    std::vector<std::string> args{bin, "--prefs", ws.prefs, "--start-scene", "Tank", "--script", ws.script};
    if (headless) args.insert(args.begin() + 1, "--headless");
    return Spawn(args);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const bool headless = state.range(0) != 0;
    const int fish = static_cast<int>(state.range(1));
    const bool kept = state.range(2) != 0;
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the window figure");
        return;
    }
    // One store for each fish count; the first run opens it once (making what a first run
    // makes), and the measured runs open it as a player's do.
    static std::map<int, std::unique_ptr<Workspace>> stores;
    auto& slot = stores[fish];
    const std::string bin = GameBinary();
    if (!slot) {
        slot = std::make_unique<Workspace>(fish);
        if (!slot->made) {
            state.SkipWithError("tankful_make_store could not write the store");
            return;
        }
        slot->warmUp = RunOnce(bin, *slot, true);
    }
    const Workspace& ws = *slot;
    if (ws.warmUp != 0) {
        state.SkipWithError(("the game failed to run (status " + std::to_string(ws.warmUp) + "): " + bin).c_str());
        return;
    }
    for (auto _ : state) {
        if (!kept) {
            state.PauseTiming();
            std::error_code ec;
            fs::remove_all(ws.cache, ec);
            state.ResumeTiming();
        }
        if (RunOnce(bin, ws, headless) != 0) {
            state.SkipWithError("a run failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_StartupToFirstFrame)
    ->ArgNames({"headless", "fish", "kept"})
    ->Args({1, 0, 1})
    ->Args({1, 100, 1})
    ->Args({1, 100, 0})
    ->Args({0, 100, 1})
    ->Args({0, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
