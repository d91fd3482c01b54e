// Start-up to the first rendered frame, as a whole process: `tankful --headless --script S`
// with S holding `frames 1` and `quit`, started afresh every time (loading, the store, the
// start scene, fonts and the first frame's pictures all count). Goal: median below 500 ms.
//
//   BM_StartupToFirstFrame   the player's start: the splash screen, over an existing store
//   BM_HomeFromFreshStore    the home screen first (--start-scene Home) over a store made new
//                            for every run, as on a first start; goal: median below 400 ms
//
// The game binary is $TANKFUL_BINARY, else `tankful` beside this benchmark (both are built into
// the same build folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string GameBinary() {
    if (const char* env = std::getenv("TANKFUL_BINARY"); env && *env) return env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(".") : self.parent_path()) / "tankful";
}

struct Workspace {
    std::string dir, script, prefs;
    Workspace() {
        char tmpl[] = "/tmp/tankful-startup-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        script = dir + "/first_frame.txt";
        prefs = dir + "/prefs.sqlite";
        std::ofstream(script) << "frames 1\nquit\n";
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the game once; its exit status, or -1 when it could not be started or did not exit.
int RunOnce(const std::string& bin, const Workspace& ws, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{bin, "--headless", "--prefs", ws.prefs, "--script", ws.script};
    args.insert(args.end(), extra.begin(), extra.end());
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

void BM_StartupToFirstFrame(benchmark::State& state) {
    static Workspace ws;
    const std::string bin = GameBinary();
    // The first run makes the store; the measured runs open an existing one, as a player's do.
    static const int warmUp = RunOnce(bin, ws);
    if (int st = warmUp; st != 0) {
        state.SkipWithError(("the game failed to run (status " + std::to_string(st) + "): " + bin).c_str());
        return;
    }
    for (auto _ : state) {
        if (RunOnce(bin, ws) != 0) {
            state.SkipWithError("a run failed");
            break;
        }
    }
}

void BM_HomeFromFreshStore(benchmark::State& state) {
    static Workspace ws;
    const std::string bin = GameBinary();
    const std::vector<std::string> home{"--start-scene", "Home"};
    auto fresh = [&] {
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(ws.prefs + end);
    };
    fresh();
    if (int st = RunOnce(bin, ws, home); st != 0) {
        state.SkipWithError(("the game failed to run (status " + std::to_string(st) + "): " + bin).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        state.ResumeTiming();
        if (RunOnce(bin, ws, home) != 0) {
            state.SkipWithError("a run failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_HomeFromFreshStore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_StartupToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
