// Two copies of the game started at once on one store: one plays, the other says so and exits
// with status 4 without touching the store, and every purchase of the one that played is saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {

// Starts the game without waiting for it; its output goes to files in workDir.
pid_t Start(const std::vector<std::string>& args, const std::string& workDir) {
    // The child leaves this branch only through execv or _exit, so it can never return into the
    // test runner and run the remaining tests a second time.
    pid_t pid = fork();
    if (pid == 0) {
        // Output goes to files rather than pipes, so a game that prints a lot cannot block while
        // the test is still waiting for the other one.
        int o = open((workDir + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open((workDir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and the buffered output that fork copied from the test
        // process.
        if (o < 0 || e < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<std::string> words{TANKFUL_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must not change between here and
        // execv.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Gives -1 when waiting fails or a signal ended the game, so a crash cannot pass for status 0 or
// 4.
int Wait(pid_t pid) {
    int st = 0;
    if (waitpid(pid, &st, 0) < 0 || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

TEST(SecondCopy, OfTwoGamesOnOneStoreOnePlaysAndTheOtherExitsFour) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    const std::string script = dir.File("buy.script");
    tk_test::WriteFile(script,
                       "wait 1.5\n"
                       "tap-object OpenFishPanel\n"
                       "wait 0.8\n"
                       "tap-object FishList0\n"
                       "tap-object FishList1\n"
                       "tap-object FishList3\n"
                       "wait 1\n"
                       "quit\n");
    const std::vector<std::string> args{"--headless", "--start-scene", "Tank", "--prefs", store, "--script", script};
    std::string work[2] = {dir.File("a"), dir.File("b")};
    for (const auto& w : work) mkdir(w.c_str(), 0755);
    pid_t pids[2] = {Start(args, work[0]), Start(args, work[1])};
    int status[2] = {Wait(pids[0]), Wait(pids[1])};

    // Either game may win the store. If both exit with 0, the check for 4 fails; if neither does,
    // the check for 0 fails.
    const int played = status[0] == 0 ? 0 : 1;
    EXPECT_EQ(status[played], 0) << tk_test::ReadFileText(work[played] + "/.stderr");
    EXPECT_EQ(status[1 - played], 4) << tk_test::ReadFileText(work[1 - played] + "/.stderr");
    EXPECT_NE(tk_test::ReadFileText(work[1 - played] + "/.stderr").find("Tankful is already running with this saved game"),
              std::string::npos);

    auto p = engine::Prefs::OpenReadOnly(store);
    EXPECT_EQ(p->GetInt(Keys::FishCount("Tank02"), -1), 3);
    EXPECT_EQ(p->GetInt(Keys::kCoins, -1), 70);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(p->GetInt(Keys::FishId("Tank02", i), -1));
    // The ids follow the order of the taps. FishList2 is left out, so slot 2 must hold id 3, which
    // tells a saved id from a slot number.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3}));
}

}  // namespace
