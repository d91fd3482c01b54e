// Start-up of the game's own first screens, as a whole process from a store made new for every
// run (a first start): `tankful --headless --script S` with S holding `frames 1` and `quit`.
//   BM_SplashFirstFrame   the player's start (no --start-scene): the splash screen's first frame
//   BM_HomeFirstFrame     --start-scene Home: the home screen's first drawn frame, the survivors
//                         placed first; goal: median below 400 ms
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process_run.h"

namespace {

namespace fs = std::filesystem;

struct Workspace {
    std::string dir, script, prefs;
    Workspace() {
        char tmpl[] = "/tmp/tankful-home-startup-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        script = dir + "/first_frame.txt";
        prefs = dir + "/prefs.sqlite";
        std::ofstream(script) << "frames 1\nquit\n";
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void FreshStore() const {
        std::error_code ec;
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(prefs + end, ec);
    }
};

// Its exit status, or -1 when it could not be started or did not exit.
int RunOnce(const Workspace& ws, const std::vector<std::string>& extra) {
    std::vector<std::string> args{bench_run::GameBinary(), "--headless", "--prefs", ws.prefs, "--script", ws.script};
    args.insert(args.end(), extra.begin(), extra.end());
    return bench_run::Spawn(std::move(args));
}

void FirstFrame(benchmark::State& state, const std::vector<std::string>& extra) {
    static Workspace ws;
    ws.FreshStore();
    if (int st = RunOnce(ws, extra); st != 0) {  // a warm-up run, and the check that it runs at all
        state.SkipWithError(("the game failed to run (status " + std::to_string(st) + ")").c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ws.FreshStore();
        state.ResumeTiming();
        if (RunOnce(ws, extra) != 0) {
            state.SkipWithError("a run failed");
            break;
        }
    }
}

void BM_SplashFirstFrame(benchmark::State& state) { FirstFrame(state, {}); }
void BM_HomeFirstFrame(benchmark::State& state) { FirstFrame(state, {"--start-scene", "Home"}); }

}  // namespace

BENCHMARK(BM_SplashFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);
BENCHMARK(BM_HomeFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
