// The whole flow as a player's process: a fresh store, the splash screen, the home screen, tanks
// named, unlocked, opened and deleted, and the exit panel ending the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

TEST(ScriptedFlow, FromTheSplashScreenThroughTheTankListToTheExitPanel) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    auto r = tk_test::RunTankful(
        {"--headless", "--prefs", store, "--script", std::string(TANKFUL_SOURCE_DIR) + "/tests/home/home_tour.script"},
        dir.path());
    // The exit panel's confirm ends the run before the script's last line (which would fail).
    ASSERT_EQ(r.status, 0) << r.err;
    int shots = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".png") {
            tk_test::ExpectRealPicture(e.path().string());
            ++shots;
        }
    EXPECT_EQ(shots, 12);

    auto p = engine::Prefs::Open(store);
    EXPECT_EQ(p->GetInt(Keys::kTankCount, -1), 2);
    EXPECT_EQ(p->GetInt(Keys::kTankSlotCount, -1), 4);
    EXPECT_EQ(p->GetString(Keys::TankNames(0), ""), "Reef");
    EXPECT_EQ(p->GetString(Keys::TankNames(1), ""), "Pond");
    EXPECT_EQ(p->GetString(Keys::TankNames(2), ""), "Pond") << "the old last name stays";
    EXPECT_FALSE(p->Has(Keys::TankNames(3))) << "the refused Reef2 wrote nothing";
    EXPECT_EQ(p->GetInt(Keys::FishCount("Reef"), 0), 1);
    if (const char* keep = std::getenv("TANKFUL_KEEP_SHOTS")) {
        std::filesystem::create_directories(keep);
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".png")
                std::filesystem::copy_file(e.path(), std::filesystem::path(keep) / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
}
