// Crash test of milestone claims: a child process claims one milestone after another and is
// killed with SIGKILL at random moments. After every kill the coins must be exactly the start
// balance plus the rewards of the milestones marked claimed: a killed claim paid once (with its
// mark) or not at all (without it), never coins without the mark or the mark without the coins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "core/Milestones.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/support/crash_harness.h"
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
        tk_test::ReportReady(reportFd);
        for (int32_t n = 0;; ++n) {
            if (!Milestones::Claim(rt, GoalN(n))) continue;  // paid before the last kill
            tk_test::ReportStep(reportFd, n);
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
        const tk_test::KilledWriter w =
            tk_test::RunAndKill([&](int reportFd) { ClaimLoop(path, reportFd); }, delayMs(rng));
        const int32_t reported = w.lastReported.value_or(-1);
        ASSERT_TRUE(w.ready) << "the writer could not open the store (status " << w.status << ")";
        ASSERT_TRUE(w.killed) << "the writer stopped (status " << w.status << ")";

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
