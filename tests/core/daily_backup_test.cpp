// The daily backup on the game's clock: the copy at start is named by the game's moment, and a
// game left open, through scene changes, makes the next one when a day has passed.
#include "core/DailyBackup.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "engine/prefs_backup.h"
#include "tests/support/harness.h"

namespace {

// The local date and time of each backup of the store, oldest first.
std::vector<engine::DateTime> BackupMoments(const std::string& store) {
    std::vector<engine::DateTime> out;
    for (const engine::BackupFile& b : engine::ListBackups(store)) {
        const std::time_t t = std::chrono::system_clock::to_time_t(b.taken);
        std::tm tm{};
        localtime_r(&t, &tm);
        out.push_back({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
    }
    return out;
}

}  // namespace

TEST(DailyBackup, TakenAtStartAndADayLaterInAGameLeftOpenOnTheGamesClock) {
    tk_test::Harness h;  // the game's clock reads 2026-12-23 12:00
    const std::string store = h.prefs().Path();
    h.prefs().SetInt("COINS", 5);
    h.rt().RegisterScene("Empty", [](engine::Runtime&) {});
    DailyBackup::Start(h.rt());
    EXPECT_EQ(BackupMoments(store), (std::vector<engine::DateTime>{{2026, 12, 23, 12, 0, 0}}));

    // Open for 23 hours, through a scene change: no second copy yet.
    h.rt().LoadScene("Empty");
    h.Frames(1);
    h.AdvanceClock(23 * 3600.0);
    h.Seconds(2);
    EXPECT_EQ(BackupMoments(store).size(), 1u);

    // Past the day: the next copy, of the store as it is then, at the game's moment.
    h.prefs().SetInt("COINS", 9);
    h.AdvanceClock(3600.0 + 60);
    h.Seconds(2);
    const auto moments = BackupMoments(store);
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_EQ(moments[1], (engine::DateTime{2026, 12, 24, 12, 1, 0}));
    EXPECT_EQ(engine::Prefs::OpenReadOnly(engine::ListBackups(store)[1].path)->GetInt("COINS", 0), 9);
    h.Seconds(3);
    EXPECT_EQ(BackupMoments(store).size(), 2u) << "one copy a day, not one a second";
}

// A clock outside what a backup's name can hold names the copy by the device's clock instead.
TEST(DailyBackup, AClockBeyondTheNamesYearsUsesTheDevicesMoment) {
    const auto before = std::chrono::system_clock::now();
    for (engine::DateTime dt : {engine::DateTime{1, 1, 1}, engine::DateTime{9999, 12, 31, 23, 0, 0}}) {
        engine::ManualWallClock clock(engine::TickStamp::FromDateTime(dt));
        const auto t = DailyBackup::UtcNow(clock);
        EXPECT_GE(t, before) << dt.year;
        EXPECT_LE(t, std::chrono::system_clock::now()) << dt.year;
    }
}
