// The real game, run as a player's process with a script: a tank whose fish were fed, one that
// went hungry and one that died while the game was closed.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

// Fills a store with four fish of different meal ages, lets the game run over it in its own
// process under a script, then checks the exit status, the two screenshots and the fish count left
// on disk. The test and the game share nothing but files in the temporary folder.
TEST(ScriptedAquarium, HungryAndDeadFishAfterTheGameWasClosed) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    const engine::DateTime now{2026, 12, 23, 12, 0, 0};
    const int64_t t = engine::TickStamp::FromDateTime(now);
    {
        // Scoped to this block, so the test lets go of the store before the game opens the same
        // file.
        auto p = engine::Prefs::Open(store);
        // The run starts straight in the Aquarium scene with no tank picked, so the fish must be
        // saved under the name CommonVars::FishTank starts with.
        const std::string tank = "Tank02";
        const int species[] = {0, 4, 9, 3};
        p->SetInt(Keys::FishCount(tank), 4);
        for (int i = 0; i < 4; ++i) {
            std::string uid = tank + std::to_string(4100 + i) + "123";
            p->SetInt(Keys::FishId(tank, i), species[i]);
            p->SetString(Keys::FishUid(tank, i), uid);
            // fed 1 h ago, 1 h ago, hungry for an hour, dead since an hour
            double hoursAgo = i < 2 ? 1 : (i == 2 ? 6 : 19);
            auto stamp = engine::TickStamp::ToText(t - static_cast<int64_t>(hoursAgo * 3600) * engine::TickStamp::kTicksPerSecond);
            p->SetString(Keys::FoodTime(tank, uid), stamp);
            p->SetString(Keys::FoodTimeDeath(tank, uid), stamp);
        }
    }
    const std::string script = dir.File("run.script");
    // The script sets the clock to the same moment as `now`; with another one the meal ages, and
    // so the single death, would differ.
    tk_test::WriteFile(script,
                       "clock set 2026-12-23T12:00:00\n"
                       "wait 0.5\n"
                       "screenshot " + dir.File("swimming.png") + "\n"
                       "wait 0.8\n"
                       "expect-visible Deadpanel\n"
                       "expect-text deadCount_txt 1 Fishes\n"
                       "wait 14\n"
                       "screenshot " + dir.File("dead.png") + "\n"
                       "tap-object RemoveDeadFishes\n"
                       "wait 0.3\n"
                       "expect-hidden Deadpanel\n"
                       "quit\n");
    auto r = tk_test::RunTankful({"--headless", "--start-scene", "Aquarium", "--prefs", store, "--script", script},
                                 dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    tk_test::ExpectRealPicture(dir.File("swimming.png"));
    tk_test::ExpectRealPicture(dir.File("dead.png"));
    // Opened afresh to read what the game left on disk: tapping RemoveDeadFishes took one of the 4
    // fish away.
    auto p = engine::Prefs::Open(store);
    EXPECT_EQ(p->GetInt(Keys::FishCount("Tank02"), -1), 3);
}
