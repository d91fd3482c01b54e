// Crash test of the daily-bonus claim: a child process claims day after day (the wall clock
// moved a day before each claim) and is killed with SIGKILL at random moments. After every kill
// "COINS", "DAYCHECKBONUS", "LastDayCount" and "DCLAIMED" must tell one story: the state after
// some claim k, never the coins of one claim with the record of another.
//
// Claim k (from 1) happens at kStart + (k - 1) days, records step min(k - 1, 7) and leaves
// 100 + the amounts of steps 0 .. k - 1 (the top step repeating) in the wallet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/SavedKeys.h"
#include "engine/date_text.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "rewards/DailyBonus.h"
#include "tests/support/crash_harness.h"
#include "tests/support/harness.h"
#include "tests/support/store_game.h"

namespace {

constexpr int kKills = 40;
constexpr int64_t kDay = 86'400 * engine::TickStamp::kTicksPerSecond;
const engine::DateTime kStart{2026, 12, 24, 5, 35, 39};
const int kAmounts[] = {25, 50, 75, 100, 125, 150, 200, 250};

int CoinsAfter(int claims) {
    int coins = Keys::kDefaultCoins;
    for (int i = 0; i < claims; ++i) coins += kAmounts[std::min(i, 7)];
    return coins;
}

std::optional<int64_t> MomentTicks(const std::string& text) {
    auto dt = engine::DateText::Parse(text, engine::DateTimeFormat::UsGeneral());
    if (!dt) return std::nullopt;
    return engine::TickStamp::FromDateTime(*dt);
}

// The child: claims for ever, reporting each claim number once ClickCollectBtn has returned.
[[noreturn]] void ClaimLoop(const std::string& path, int reportFd) {
    try {
        tk_test::StoreGame game(path, engine::TickStamp::FromDateTime(kStart));
        engine::Prefs* prefs = game.prefs.get();
        engine::ManualWallClock& wall = *game.wall;

        // Pick up where the killed writer left off: the next day after a claim, or the same
        // moment when the streak was shown but not claimed.
        const auto moment = MomentTicks(prefs->GetString(Keys::kDayCheckBonus));
        const bool claimed = prefs->GetInt(Keys::kDClaimed, 0) == 1;
        if (moment) wall.Set(*moment + (claimed ? kDay : 0));
        int32_t k = claimed ? static_cast<int32_t>((*moment - engine::TickStamp::FromDateTime(kStart)) / kDay) + 1 : 0;

        tk_test::ReportReady(reportFd);
        DailyBonus& bonus = tk_test::BareDailyBonus(*game.rt);
        for (;;) {
            bonus.ClickCollectBtn(bonus.ShowCount);
            ++k;
            tk_test::ReportStep(reportFd, k);
            wall.Set(wall.NowTicks() + kDay);
            bonus.CheckToday();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "claim writer: %s\n", e.what());
        _exit(3);
    }
}

}  // namespace

TEST(ClaimCrashTest, AKilledClaimLeavesTheFourKeysAllBeforeOrAllAfterIt) {
    engine::Log::SetQuiet(true);
    tk_test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(1, 25);
    const int64_t start = engine::TickStamp::FromDateTime(kStart);

    int lastClaims = 0, killsMidRun = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const tk_test::KilledWriter w =
            tk_test::RunAndKill([&](int reportFd) { ClaimLoop(path, reportFd); }, delayMs(rng));
        const int32_t reported = w.lastReported.value_or(0);
        ASSERT_TRUE(w.ready) << "the writer could not open the store (status " << w.status << ")";
        ASSERT_TRUE(w.killed) << "the writer stopped (status " << w.status << ")";

        auto p = engine::Prefs::Open(path);
        const std::string text = p->GetString(Keys::kDayCheckBonus);
        if (!p->Has(Keys::kDClaimed)) {
            // Before the first claim: at most the fresh showing's moment.
            EXPECT_FALSE(p->Has(Keys::kCoins));
            EXPECT_FALSE(p->Has(Keys::kLastDayCount));
            if (!text.empty()) {
                EXPECT_EQ(MomentTicks(text), start) << text;
            }
            EXPECT_EQ(reported, 0);
            continue;
        }
        auto moment = MomentTicks(text);
        ASSERT_TRUE(moment.has_value()) << "a claim without its moment: \"" << text << '"';
        const int claims = static_cast<int>((*moment - start) / kDay) + 1;
        EXPECT_EQ((*moment - start) % kDay, 0) << text;
        EXPECT_EQ(p->GetInt(Keys::kDClaimed, 0), 1);
        EXPECT_EQ(p->GetInt(Keys::kCoins, -1), CoinsAfter(claims)) << "coins and moment of different claims";
        EXPECT_EQ(p->GetInt(Keys::kLastDayCount, -1), std::min(claims - 1, 7)) << "step and moment disagree";
        EXPECT_GE(claims, lastClaims) << "claims went missing";
        EXPECT_GE(claims, reported) << "a claim that had returned is missing";
        if (claims > lastClaims) ++killsMidRun;
        lastClaims = claims;
        if (HasFailure()) break;
    }
    std::printf("[          ] %d kills, %d claims made, %d kills after progress\n", kKills, lastClaims, killsMidRun);
    EXPECT_GE(killsMidRun, kKills / 2) << "most kills must hit a writer that was busy claiming";
}
