// Crash test of milestone claims: a child process claims one milestone after another and is
// killed with SIGKILL at random moments. After every kill the coins must be exactly the start
// balance plus the rewards of the milestones marked claimed: a killed claim paid once (with its
// mark) or not at all (without it), never coins without the mark or the mark without the coins.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "core/Milestones.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/support/harness.h"

namespace {

constexpr int kKills = 30;

// Milestone n: ready from the start (one tank is enough), paying n % 9 + 1 coins.
Milestones::Goal GoalN(int n) {
    Milestones::Goal g;
    g.id = "crash" + std::to_string(n);
    g.count = Milestones::Count::Tanks;
    g.target = 1;
    g.reward = n % 9 + 1;
    return g;
}

[[noreturn]] void ClaimLoop(const std::string& path, int reportFd) {
    try {
        auto prefs = engine::Prefs::Open(path);
        engine::Runtime::Options o;
        o.prefs = prefs.get();
        o.wallClock = std::make_unique<engine::ManualWallClock>(0);
        engine::Runtime rt(std::move(o));
        prefs->SetInt(Keys::kTankCount, 1);
        char ready = 'R';
        if (write(reportFd, &ready, 1) != 1) _exit(2);
        for (int32_t n = 0;; ++n) {
            if (!Milestones::Claim(rt, GoalN(n))) continue;  // paid before the last kill
            if (write(reportFd, &n, sizeof n) != sizeof n) _exit(2);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "milestone writer: %s\n", e.what());
        _exit(3);
    }
}

}  // namespace

TEST(MilestoneCrashTest, AKilledClaimPaysOnceWithItsMarkOrNotAtAll) {
    engine::Log::SetQuiet(true);
    tk_test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(1, 20);

    int lastClaimed = 0, killsMidRun = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            ClaimLoop(path, fds[1]);
        }
        close(fds[1]);
        char ready = 0;
        ssize_t got;
        do got = read(fds[0], &ready, 1);
        while (got < 0 && errno == EINTR);
        int32_t n = -1;
        do got = read(fds[0], &n, sizeof n);  // the first claim of this run, then a random while
        while (got < 0 && errno == EINTR);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        int32_t reported = got == sizeof n ? n : -1;
        while ((got = read(fds[0], &n, sizeof n)) == sizeof n) reported = n;
        close(fds[0]);
        ASSERT_EQ(ready, 'R') << "the writer could not open the store (status " << status << ")";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped (status " << status << ")";

        auto p = engine::Prefs::Open(path);
        int expected = Keys::kDefaultCoins, claimed = 0;
        for (int k = 0; p->Has(Keys::MilestoneClaimed(GoalN(k).id)); ++k) {
            expected += GoalN(k).reward;
            ++claimed;
        }
        EXPECT_FALSE(p->Has(Keys::MilestoneClaimed(GoalN(claimed + 1).id))) << "a mark after a gap";
        EXPECT_EQ(p->GetInt(Keys::kCoins, Keys::kDefaultCoins), expected) << "coins and marks of different claims";
        EXPECT_GT(claimed, reported) << "a claim that had returned is missing";
        EXPECT_GE(claimed, lastClaimed);
        if (claimed > lastClaimed) ++killsMidRun;
        lastClaimed = claimed;
        if (HasFailure()) break;
    }
    std::printf("[          ] %d kills, %d milestones claimed\n", kKills, lastClaimed);
    EXPECT_GE(killsMidRun, kKills / 2);
}
