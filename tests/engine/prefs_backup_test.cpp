// Backups of the store: a damaged store comes back from the newest healthy backup, the daily copy
// keeps seven, and a copy taken while another process writes holds whole transactions only.
#include "engine/prefs_backup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log.h"
#include "engine/prefs.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;
using engine::Prefs;
using namespace std::chrono_literals;

namespace {

// A one-letter key with a number ("F3"); appended, not prefixed, so GCC 12 sees no overlap.
std::string Numbered(char letter, size_t n) {
    std::string key(1, letter);
    key += std::to_string(n);
    return key;
}

// A moment in UTC, so that file names do not depend on the machine's zone.
engine::SysTime Day(int day, int hour = 12) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

void WriteStore(const std::string& path, int coins) {
    auto p = Prefs::Open(path);
    Prefs::Batch b(*p);
    p->SetInt("COINS", coins);
    // Enough rows for several pages, so that damage in the middle of the file hits a table page.
    for (int i = 0; i < 120; ++i) p->SetString("FILL" + std::to_string(i), std::string(90, 'x'));
    b.Commit();
}

// Overwrites bytes inside the second page: the header still says SQLite, the content is broken.
void DamagePages(const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 16);
    const std::string junk(3000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

std::string MakeBackup(const std::string& store, int coins, engine::SysTime when) {
    WriteStore(store, coins);
    std::string error;
    auto made = engine::TakeBackup(store, when, error);
    EXPECT_TRUE(made) << error;
    return made.value_or("");
}

}  // namespace

TEST(Backups, ADamagedStoreComesBackFromTheNewestHealthyBackup) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    MakeBackup(store, 10, Day(1));
    MakeBackup(store, 20, Day(2));
    const std::string newest = MakeBackup(store, 30, Day(3));
    DamagePages(newest);
    ASSERT_NE(engine::StoreProblem(newest), "");

    WriteStore(store, 40);
    DamagePages(store);  // as a crash in the middle of a write of a faulty disk would leave it
    engine::Log::Capture log;
    auto p = Prefs::Open(store);

    EXPECT_EQ(p->GetInt("COINS", 0), 20) << "the damaged newest backup is skipped for the one before";
    EXPECT_EQ(p->RestoredFrom(), engine::ListBackups(store)[1].path);
    // Named in the device's zone: noon UTC of the 2nd is the 3rd east of UTC+12.
    EXPECT_TRUE(log.Contains("restored the backup of " + engine::LocalDayAndTime(Day(2)))) << log.Lines().back();
    // The damaged store is kept aside, and the backups themselves are untouched.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(engine::ListBackups(store).size(), 3u);

    // The restored store is a working store: it takes writes and keeps them.
    p->SetInt("COINS", 21);
    p.reset();
    EXPECT_EQ(Prefs::Open(store)->GetInt("COINS", 0), 21);
}

TEST(Backups, WithNoHealthyBackupTheStoreStartsEmptyAsBefore) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    DamagePages(MakeBackup(store, 10, Day(1)));
    std::ofstream(store, std::ios::trunc) << "this is not a store";
    engine::Log::Capture log;
    auto p = Prefs::Open(store);
    EXPECT_FALSE(p->Has("COINS"));
    EXPECT_EQ(p->RestoredFrom(), "");
    EXPECT_TRUE(log.Contains("started with an empty store"));
}

TEST(Backups, OneCopyADayAndTheSeventhDayRotation) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    WriteStore(store, 1);
    engine::Log::Capture log;

    ASSERT_EQ(engine::BackUpIfDue(store, Day(1, 8)), std::nullopt);
    ASSERT_EQ(engine::ListBackups(store).size(), 1u);
    // Starting again the same day, or 23 hours later, takes no copy.
    engine::BackUpIfDue(store, Day(1, 20));
    engine::BackUpIfDue(store, Day(2, 7));
    EXPECT_EQ(engine::ListBackups(store).size(), 1u);

    for (int day = 2; day <= 9; ++day) {
        Prefs::Open(store)->SetInt("COINS", day);
        ASSERT_EQ(engine::BackUpIfDue(store, Day(day, 9)), std::nullopt);
    }
    const auto kept = engine::ListBackups(store);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept.front().taken, Day(3, 9)) << "the oldest two went";
    EXPECT_EQ(kept.back().taken, Day(9, 9));
    EXPECT_EQ(Prefs::Open(kept.front().path)->GetInt("COINS", 0), 3);
    // Only the backups are in the folder: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(engine::BackupFolder(store)), fs::directory_iterator()), 7);
}

// A clock set back a little keeps the newest copy counting; one dated well ahead of the clock
// (a wrong date since put right) does not hold the daily copies back.
TEST(Backups, ACopyDatedFarAheadHoldsNoDailyCopyBack) {
    struct Case {
        int aheadDay;
        size_t copiesAfter;
    };
    for (Case c : {Case{2, 1}, Case{3, 1}, Case{20, 2}}) {
        SCOPED_TRACE("newest copy on the " + std::to_string(c.aheadDay) + "th, clock on the 1st");
        tk_test::TempDir dir;
        const std::string store = dir.File("prefs.sqlite");
        MakeBackup(store, 1, Day(c.aheadDay, 8));
        ASSERT_EQ(engine::BackUpIfDue(store, Day(1, 9)), std::nullopt);
        EXPECT_EQ(engine::ListBackups(store).size(), c.copiesAfter);
        // The copy just taken counts from now on: none more the same day.
        engine::BackUpIfDue(store, Day(1, 20));
        EXPECT_EQ(engine::ListBackups(store).size(), c.copiesAfter);
    }
}

// Seven copies made while the clock read 2030 must not make every later copy the oldest by its
// name: each new copy stays, the wrongly dated ones are kept but not counted among the seven,
// and a damaged store comes back from the newest rightly dated copy, not from 2030.
TEST(Backups, CopiesMadeUnderAWrongFutureDateNeverPushOutTheNewOnes) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    const auto in2030 = Day(1) + 4 * 365 * 24h;
    for (int i = 0; i < 7; ++i) MakeBackup(store, 2030, in2030 + i * 24h);
    for (int day = 1; day <= 9; ++day) {
        const std::string made = MakeBackup(store, day, Day(day));
        ASSERT_TRUE(fs::exists(made)) << "the copy just made was removed on day " << day;
    }
    const auto kept = engine::ListBackups(store);
    ASSERT_EQ(kept.size(), 14u);
    EXPECT_EQ(kept.front().taken, Day(3)) << "the rightly dated ones rotate among themselves";

    fs::remove(store);
    auto used = engine::RestoreNewestBackup(store, Day(9, 13));
    ASSERT_TRUE(used);
    EXPECT_EQ(used->taken, Day(9));
    EXPECT_EQ(Prefs::Open(store)->GetInt("COINS", 0), 9);
}

TEST(Backups, AFileInTheWayOfTheFolderIsOneMessage) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    WriteStore(store, 7);
    std::ofstream(engine::BackupFolder(store)) << "a file, not a folder";
    auto problem = engine::BackUpIfDue(store, Day(1));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot create the folder"), std::string::npos) << *problem;
}

// A child process writes batches that set every key to the same number; copies taken meanwhile
// must pass the integrity check and hold one number in every key.
TEST(Backups, ACopyTakenWhileAnotherProcessWritesHoldsWholeBatches) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    constexpr int kKeys = 40;
    {
        auto p = Prefs::Open(store);
        Prefs::Batch b(*p);
        for (int k = 0; k < kKeys; ++k) p->SetInt(Numbered('K', k), 0);
        b.Commit();
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto p = Prefs::Open(store);
        char go = 1;
        (void)!write(ready[1], &go, 1);
        for (int n = 1;; ++n) {
            Prefs::Batch b(*p);
            for (int k = 0; k < kKeys; ++k) p->SetInt(Numbered('K', k), n);
            p->SetString("PAD", std::string(static_cast<size_t>(n % 500), 'p'));
            b.Commit();
        }
    }
    char go;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    std::set<int> seen;
    for (int i = 0; i < 25; ++i) {
        const std::string copy = dir.File("copy" + std::to_string(i) + ".sqlite");
        auto error = engine::CopyStore(store, copy);
        ASSERT_EQ(error, std::nullopt) << *error;
        ASSERT_EQ(engine::StoreProblem(copy), "");
        auto c = Prefs::Open(copy);
        const int n = c->GetInt("K0", -1);
        for (int k = 1; k < kKeys; ++k) ASSERT_EQ(c->GetInt(Numbered('K', k), -1), n) << "copy " << i;
        seen.insert(n);
        usleep(2000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_GT(seen.size(), 1u) << "the writer should have moved on between copies";
}

TEST(Backups, BackupNamesReadBackTheirMoment) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"prefs-20261224T071300Z.sqlite", true},
        {"prefs-20261224T071300Z-2.sqlite", true},
        {"prefs-20261224T0713Z.sqlite", false},
        {"prefs-20261224T071300Z-x.sqlite", false},
        {"prefs.sqlite", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::BackupTime(c.name).has_value(), c.ok) << c.name;
    EXPECT_EQ(*engine::BackupTime("prefs-20261201T120000Z.sqlite"), Day(1));
}
