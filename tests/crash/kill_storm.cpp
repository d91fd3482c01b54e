// The kill storm: a writer process is killed with SIGKILL at random moments, again and again,
// while it restores the store from a file, spins the prize wheel day after day, or claims the
// daily bonus day after day. After every kill the next start's steps run (a store moved aside by
// a restore put back, leftovers removed, the store opened as the game opens it) and the store must
// be there, whole (integrity check), and tell one story: no reward paid without its record.
//
// On demand, not in the suite (a few hundred processes take a while on a busy machine):
//   build/tankful_kill_storm [KILLS_PER_PHASE=100] [SEED]
// Prints the figures of each phase; exits 1 when any kill broke a rule.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/StoreCommands.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/date_text.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/runtime.h"
#include "rewards/DailyBonus.h"
#include "rewards/SpinWheel.h"
#include "tests/support/store_game.h"

namespace fs = std::filesystem;

namespace {

// Each phase keeps one store for all its rounds, so every round's writer goes on from what the
// last kill left. The writer lives in a forked child that opens the store itself; the parent opens
// it only once that child is dead, compares what it reads with what the saved moments or known
// values allow, and counts any mismatch in a Figures. Print turns those counts into the phase's
// verdict, and main joins the verdicts into the exit code.
constexpr int64_t kHour = 3600 * engine::TickStamp::kTicksPerSecond;
// The moment of the first payout and of the first claim. The checks count payouts and claims from
// it, so the writers' clocks and the checks must start from the same value.
const engine::DateTime kStart{2026, 12, 24, 5, 35, 39};

struct Figures {
    int kills = 0, busy = 0, missing = 0, paidTwice = 0, damaged = 0, other = 0;
    std::string firstFault;
    // The counter passed in is one of this object's own, as in f.Fault(f.missing, ...). Later
    // faults are counted, but only the first one's text is kept.
    void Fault(int& counter, const std::string& what) {
        ++counter;
        if (firstFault.empty()) firstFault = what;
    }
    // busy is left out of the sum because each storm already counts a writer that was not busy
    // under other.
    bool Clean() const { return missing + paidTwice + damaged + other == 0; }
};

// What the next start does before the game reads the store (app/App.cpp).
std::unique_ptr<engine::Prefs> StartUp(const std::string& store) {
    // Must come before Open, which makes a new store where there is none: opened first, a store
    // still lying aside would be answered with an empty one.
    engine::PutBackMovedAside(store);
    engine::RemoveLeftovers(store);
    return engine::Prefs::Open(store);
}

// Forks `work` (which reports progress as one int per step on the fd it gets), kills it after a
// random delay counted from its first report, and returns the last step it reported.
int RunAndKill(const std::function<void(int)>& work, std::mt19937& rng, bool& killedBusy) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Buffered output is copied by fork; emptied here, no pending text exists twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Nothing may unwind out of the child into the parent's code below, so an exception ends
        // in _exit, which also skips the exit handlers inherited from the parent.
        try {
            work(fds[1]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "writer: %s\n", e.what());
            _exit(3);
        }
        _exit(0);
    }
    // While the parent held its own write end, the draining loop below would never see the end of
    // the pipe and would hang.
    close(fds[1]);
    int32_t step = -1, got = 0;
    ssize_t n;
    // Blocks until the writer has finished one whole step, so its start-up does not use up the
    // delay. A writer that dies earlier closes the pipe: read gives 0 and step stays -1.
    do n = read(fds[0], &got, sizeof got);
    while (n < 0 && errno == EINTR);
    if (n == sizeof got) step = got;
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    // A child that has already exited keeps its pid until waitpid, so the signal cannot reach an
    // unrelated process.
    kill(pid, SIGKILL);
    int status = 0;
    // Reports sent before the kill stay in the pipe after the child's death, so they can still be
    // read once it is reaped.
    waitpid(pid, &status, 0);
    while ((n = read(fds[0], &got, sizeof got)) == sizeof got) step = got;
    close(fds[0]);
    // True only if this signal ended the writer; an exit code of its own or another signal gives
    // false.
    killedBusy = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return step;
}

// A write this small to a pipe is not split, so the parent reads whole steps even when the kill
// falls beside one.
void Report(int fd, int32_t step) {
    if (write(fd, &step, sizeof step) != sizeof step) _exit(2);
}

// An empty text from StoreProblem means no problem. The callers' own Prefs has gone out of scope
// by the time this runs.
void CheckWhole(Figures& f, const std::string& store, const std::string& when) {
    const std::string problem = engine::StoreProblem(store);
    if (!problem.empty()) f.Fault(f.damaged, when + ": " + problem);
}

// ---- restore: two saved files in turn over the store

Figures RestoreStorm(const std::string& folder, int kills, std::mt19937& rng) {
    Figures f;
    const std::string store = folder + "/prefs.sqlite";
    const std::string files[2] = {folder + "/one.sqlite", folder + "/two.sqlite"};
    // The two files differ in every value: 111 coins and runs of 'a' in the first, 222 and runs of
    // 'b' in the second.
    for (int i = 0; i < 2; ++i) {
        auto p = engine::Prefs::Open(files[i]);
        engine::Prefs::Batch b(*p);
        p->SetInt(Keys::kCoins, 111 * (i + 1));
        for (int k = 0; k < 200; ++k) p->SetString("FILL" + std::to_string(k), std::string(60, 'a' + i));
        b.Commit();
    }
    // 7 is in neither saved file, so the coins tell which store is in place. The temporary Prefs
    // closes at the end of this statement, before the first fork.
    engine::Prefs::Open(store)->SetInt(Keys::kCoins, 7);
    for (int round = 0; round < kills; ++round) {
        bool busy = false;
        RunAndKill(
            [&](int fd) {
                for (int32_t k = 0;; ++k) {
                    std::ostringstream out, err;
                    // Even steps restore the first file and odd steps the second, so each restore
                    // replaces different contents.
                    if (app::RestoreCommand(store, files[k % 2], out, err) != 0) {
                        std::fprintf(stderr, "restore: %s", err.str().c_str());
                        _exit(4);
                    }
                    Report(fd, k);
                    // The moved-aside stores would pile up: keep the folder small.
                    for (const auto& e : fs::directory_iterator(folder))
                        if (e.path().filename().string().find(".before-restore-") != std::string::npos)
                            fs::remove(e.path());
                }
            },
            rng, busy);
        ++f.kills;
        f.busy += busy;
        const std::string when = "restore kill " + std::to_string(round + 1);
        if (!busy) f.Fault(f.other, when + ": the writer stopped on its own");
        try {
            auto p = StartUp(store);
            // No store here holds -1, so reading it means the key is absent and a new, empty store
            // took the old one's place.
            const int coins = p->GetInt(Keys::kCoins, -1);
            if (coins == -1) f.Fault(f.missing, when + ": an empty store");
            else if (coins != 7 && coins != 111 && coins != 222) f.Fault(f.other, when + ": coins " + std::to_string(coins));
        } catch (const std::exception& e) {
            f.Fault(f.missing, when + ": " + e.what());
        }
        CheckWhole(f, store, when);
        // StartUp has just removed leftovers, so a temporary file found now is a fault. Stores
        // moved aside are expected and are only cleared away.
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.find(".before-restore-") != std::string::npos) fs::remove(e.path());
            else if (name.find(".tmp-") != std::string::npos) f.Fault(f.other, when + ": left " + name);
        }
    }
    return f;
}

// ---- wheel: a payout every 25 hours of the clock

Figures WheelStorm(const std::string& folder, int kills, std::mt19937& rng) {
    Figures f;
    const std::string store = folder + "/wheel.sqlite";
    const int64_t start = engine::TickStamp::FromDateTime(kStart);
    constexpr int kPrize = 100;
    int lastPaid = 0;
    for (int round = 0; round < kills; ++round) {
        bool busy = false;
        RunAndKill(
            [&](int fd) {
                // Built inside the child, so no open store is carried across the fork.
                tk_test::StoreGame game(store, start);
                engine::Prefs* prefs = game.prefs.get();
                engine::ManualWallClock& wall = *game.wall;
                engine::Runtime& rt = *game.rt;
                // The clock goes on from the last payout.
                if (auto paid = engine::TickStamp::Parse(prefs->GetString(Keys::kSpinWheel)))
                    wall.Set(static_cast<int64_t>(*paid) + 25 * kHour);
                SpinWheel& wheel = rt.CreateObject("Wheel").AddComponent<SpinWheel>();
                wheel.Start();
                for (int32_t k = 0;; ++k) {
                    wheel.Update();
                    if (!wheel.IsReady()) _exit(5);
                    wheel.rewardCoins(kPrize);
                    Report(fd, k);
                    // Payouts lie exactly 25 hours apart, which is what lets the check work out
                    // their number from the last saved moment alone.
                    wall.Set(wall.NowTicks() + 25 * kHour);
                }
            },
            rng, busy);
        ++f.kills;
        f.busy += busy;
        const std::string when = "wheel kill " + std::to_string(round + 1);
        if (!busy) f.Fault(f.other, when + ": the writer stopped on its own");
        try {
            auto p = StartUp(store);
            const auto paid = engine::TickStamp::Parse(p->GetString(Keys::kSpinWheel));
            // A saved moment 50 hours after the start gives 50 / 25 + 1 = 3 payouts, so 300 coins
            // over the default. No readable moment means none.
            const int payouts = paid ? static_cast<int>((static_cast<int64_t>(*paid) - start) / (25 * kHour)) + 1 : 0;
            const int coins = p->GetInt(Keys::kCoins, Keys::kDefaultCoins);
            if (coins != Keys::kDefaultCoins + kPrize * payouts)
                f.Fault(coins > Keys::kDefaultCoins + kPrize * payouts ? f.paidTwice : f.other,
                        when + ": " + std::to_string(coins) + " coins after " + std::to_string(payouts) + " payouts");
            // Coins and record can agree and still both be old; a count lower than after the
            // previous kill shows a store that went back in time.
            if (payouts < lastPaid) f.Fault(f.other, when + ": payouts went missing");
            lastPaid = payouts;
        } catch (const std::exception& e) {
            f.Fault(f.missing, when + ": " + e.what());
        }
        CheckWhole(f, store, when);
    }
    std::printf("  wheel: %d payouts made in all\n", lastPaid);
    return f;
}

// ---- daily bonus: a claim every day

int CoinsAfterClaims(int claims) {
    const int amounts[] = {25, 50, 75, 100, 125, 150, 200, 250};
    int coins = Keys::kDefaultCoins;
    // From the eighth claim on, the last amount repeats: 3 claims add 25 + 50 + 75 = 150, 8 add
    // 975 and 9 add 1225.
    for (int i = 0; i < claims; ++i) coins += amounts[std::min(i, 7)];
    return coins;
}

Figures ClaimStorm(const std::string& folder, int kills, std::mt19937& rng) {
    Figures f;
    const std::string store = folder + "/bonus.sqlite";
    const int64_t start = engine::TickStamp::FromDateTime(kStart);
    constexpr int64_t kDay = 24 * kHour;
    // Gives the ticks of a saved date text, or nothing when it does not parse, as with a key not
    // yet written.
    auto moment = [](const std::string& text) -> std::optional<int64_t> {
        auto dt = engine::DateText::Parse(text, engine::DateTimeFormat::UsGeneral());
        if (!dt) return std::nullopt;
        return engine::TickStamp::FromDateTime(*dt);
    };
    int lastClaims = 0;
    for (int round = 0; round < kills; ++round) {
        bool busy = false;
        RunAndKill(
            [&](int fd) {
                tk_test::StoreGame game(store, start);
                engine::Prefs* prefs = game.prefs.get();
                engine::ManualWallClock& wall = *game.wall;
                engine::Runtime& rt = *game.rt;
                const auto saved = moment(prefs->GetString(Keys::kDayCheckBonus));
                const bool claimed = prefs->GetInt(Keys::kDClaimed, 0) == 1;
                // After a claimed day the clock moves on to the next one; a day not yet claimed is
                // taken up again at its own moment. With nothing saved it stays at the start.
                if (saved) wall.Set(*saved + (claimed ? kDay : 0));
                DailyBonus& bonus = tk_test::BareDailyBonus(rt);
                for (int32_t k = 0;; ++k) {
                    bonus.ClickCollectBtn(bonus.ShowCount);
                    Report(fd, k);
                    wall.Set(wall.NowTicks() + kDay);
                    // Runs after the clock has moved, so the next click claims the new day's step.
                    bonus.CheckToday();
                }
            },
            rng, busy);
        ++f.kills;
        f.busy += busy;
        const std::string when = "claim kill " + std::to_string(round + 1);
        if (!busy) f.Fault(f.other, when + ": the writer stopped on its own");
        try {
            auto p = StartUp(store);
            if (!p->Has(Keys::kDClaimed)) {
                // With no claim recorded, even the presence of the coins key means that a reward
                // was written without its record.
                if (p->Has(Keys::kCoins)) f.Fault(f.paidTwice, when + ": coins paid before any claim was recorded");
                continue;
            }
            const auto m = moment(p->GetString(Keys::kDayCheckBonus));
            if (!m) {
                f.Fault(f.other, when + ": a claim without its moment");
                continue;
            }
            // A moment two days after the start gives 2 + 1 = 3 claims.
            const int claims = static_cast<int>((*m - start) / kDay) + 1;
            const int coins = p->GetInt(Keys::kCoins, -1);
            if (coins != CoinsAfterClaims(claims))
                f.Fault(coins > CoinsAfterClaims(claims) ? f.paidTwice : f.other,
                        when + ": " + std::to_string(coins) + " coins after " + std::to_string(claims) + " claims");
            // The saved step counts from 0 and stops at 7: 1 claim gives 0, 8 give 7, and 20 still
            // give 7.
            if (p->GetInt(Keys::kLastDayCount, -1) != std::min(claims - 1, 7)) f.Fault(f.other, when + ": step and moment disagree");
            if (claims < lastClaims) f.Fault(f.other, when + ": claims went missing");
            lastClaims = claims;
        } catch (const std::exception& e) {
            f.Fault(f.missing, when + ": " + e.what());
        }
        CheckWhole(f, store, when);
    }
    std::printf("  claims: %d claims made in all\n", lastClaims);
    return f;
}

bool Print(const char* phase, const Figures& f) {
    std::printf("%-8s %d kills (%d of a busy writer): %d stores missing, %d rewards paid twice, %d damaged, %d other faults\n",
                phase, f.kills, f.busy, f.missing, f.paidTwice, f.damaged, f.other);
    if (!f.firstFault.empty()) std::printf("  first fault: %s\n", f.firstFault.c_str());
    return f.Clean();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so each phase makes at least one
    // kill.
    const int kills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // The seed is printed below; giving it again repeats the delays, though not where in the
    // writer's work each kill lands.
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
    engine::Log::SetQuiet(true);
    std::mt19937 rng(seed);
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/tankful-storm-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const std::string folder = tmpl;
    std::printf("kill storm, seed %u, %d kills per phase, in %s\n", seed, kills, folder.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    bool ok = Print("restore", RestoreStorm(folder, kills, rng));
    // Print stands left of && so that this phase still runs after an earlier one has failed.
    ok = Print("wheel", WheelStorm(folder, kills, rng)) && ok;
    ok = Print("claims", ClaimStorm(folder, kills, rng)) && ok;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s in %.1f s\n", ok ? "all held" : "FAULTS", secs);
    std::error_code ec;
    // After a fault the folder stays, with the stores in it to look into. The error code keeps a
    // failed removal from throwing or changing the result.
    if (ok) fs::remove_all(folder, ec);
    return ok ? 0 : 1;
}
