// `tankful restore` killed at its most dangerous moment: the old store moved aside, the new one
// not yet in its place. The next start must put the old store back (and say so on the home
// screen), remove the copy the restore left, and never start an empty aquarium.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string_view>

#include "app/StoreCommands.h"
#include "engine/crash_point.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "tests/app/store_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the restore in a child that is killed at `point`; returns how the child ended.
int RestoreKilledAt(const std::string& store, const std::string& file, const char* point) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        static std::string_view at;
        at = point;
        engine::crashPointHook = [](std::string_view p) {
            if (p == at) raise(SIGKILL);
        };
        std::ostringstream out, err;
        app::RestoreCommand(store, file, out, err);
        _exit(3);  // the restore never reached the point
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(RestoreCrash, KilledBetweenMovingTheStoreAsideAndPuttingTheNewOneInItsPlace) {
    const tk_test::StoreRun run;
    const tk_test::TempDir& dir = run.dir;
    ASSERT_EQ(run({"prefs", "set", "COINS", "int", "77"}).status, 0);
    ASSERT_EQ(run({"prefs", "set", "ADSETTINGFIRST", "int", "1"}).status, 0);
    ASSERT_EQ(run({"backup", dir.File("old.sqlite")}).status, 0);
    ASSERT_EQ(run({"prefs", "set", "COINS", "int", "345"}).status, 0);

    const int status = RestoreKilledAt(run.store, dir.File("old.sqlite"), "restore-moved-aside");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_FALSE(fs::exists(run.store)) << "the kill came too late to show anything";

    tk_test::WriteFile(dir.File("start.script"),
                       "wait 3.5\nexpect-visible RestoredNotice\n"
                       "expect-text RestoredNoticeText A restore did not finish, so your aquarium was put back "
                       "as it was before it.\nquit\n");
    const auto start = run({"--headless", "--script", dir.File("start.script")});
    ASSERT_EQ(start.status, 0) << start.err;
    EXPECT_EQ(run({"prefs", "get", "COINS"}).out, "345\n") << "the store as it was before the restore";
    for (const std::string& name : Names(dir.path()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " was left behind";
    EXPECT_EQ(engine::StoreProblem(run.store), "");
}

// Killed at each other point: the store is whole, either the old one or the new one.
TEST(RestoreCrash, AKillAtAnyOtherPointLeavesTheOldStoreOrTheNewOne) {
    for (const char* point : {"restore-copied"}) {
        SCOPED_TRACE(point);
        const tk_test::StoreRun run;
        ASSERT_EQ(run({"prefs", "set", "COINS", "int", "77"}).status, 0);
        ASSERT_EQ(run({"backup", run.dir.File("old.sqlite")}).status, 0);
        ASSERT_EQ(run({"prefs", "set", "COINS", "int", "345"}).status, 0);
        const int status = RestoreKilledAt(run.store, run.dir.File("old.sqlite"), point);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(engine::StoreProblem(run.store), "");
        EXPECT_EQ(run({"prefs", "get", "COINS"}).out, "345\n");
    }
}
