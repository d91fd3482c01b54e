// The whole flow as a player's process: a fresh store, the splash screen, the home screen, tanks
// named, unlocked, opened and deleted, and the exit panel ending the run.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/e2e/script_run.h"

TEST(ScriptedFlow, FromTheSplashScreenThroughTheTankListToTheExitPanel) {
    tk_test::ScriptRun run;
    const std::string& store = run.store;
    auto r = run.Run("tests/home/home_tour.script");
    // The exit panel's confirm ends the run before the script's last line (which would fail).
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run.ExpectRealPictures(), 12);

    auto p = engine::Prefs::Open(store);
    EXPECT_EQ(p->GetInt(Keys::kTankCount, -1), 2);
    EXPECT_EQ(p->GetInt(Keys::kTankSlotCount, -1), 4);
    EXPECT_EQ(p->GetString(Keys::TankNames(0), ""), "Reef");
    EXPECT_EQ(p->GetString(Keys::TankNames(1), ""), "Pond");
    EXPECT_EQ(p->GetString(Keys::TankNames(2), ""), "Pond") << "the old last name stays";
    EXPECT_FALSE(p->Has(Keys::TankNames(3))) << "the refused Reef2 wrote nothing";
    EXPECT_EQ(p->GetInt(Keys::FishCount("Reef"), 0), 1);
}
