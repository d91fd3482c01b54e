// The one-game-per-store lock file: never followed through a symbolic link, and a lock file that
// cannot be written still locks.
#include "engine/store_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/harness.h"

namespace fs = std::filesystem;

TEST(StoreLock, ADanglingSymbolicLinkIsRefusedAndItsTargetNeverMade) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    const std::string elsewhere = dir.File("elsewhere/made-by-the-game");
    // The target's directory exists while the target does not, so following the link with a create
    // would succeed and leave a file behind; the last check looks for that.
    fs::create_directory(dir.File("elsewhere"));
    fs::create_symlink(elsewhere, store + ".lock");
    engine::StoreLockResult r = engine::LockStore(store);
    EXPECT_EQ(r.outcome, engine::StoreLockResult::Outcome::Failed);
    EXPECT_NE(r.error.find("symbolic link"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST(StoreLock, AReadOnlyLockFileStillLocksOneGameAtATime) {
    tk_test::TempDir dir;
    const std::string problem = tk_test::AsOrdinaryUser(dir.path(), [&]() -> std::string {
        const std::string store = dir.File("prefs.sqlite");
        std::ofstream(store + ".lock") << "";
        // The owner may only read it. This needs an ordinary user, because root is not held back
        // by file modes.
        fs::permissions(store + ".lock", fs::perms::owner_read);
        engine::StoreLockResult first = engine::LockStore(store);
        if (first.outcome != engine::StoreLockResult::Outcome::Taken) return "not taken: " + first.error;
        // A second game (another process) finds it held.
        const pid_t pid = fork();
        // The child reports through its exit status and leaves by _exit, so it runs none of the
        // test's destructors or exit handlers. The parent's first result is still in scope
        // meanwhile.
        if (pid == 0)
            _exit(engine::LockStore(store).outcome == engine::StoreLockResult::Outcome::Busy ? 0 : 1);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal has no exit status to read, so that counts as a failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "a second game was not kept out";
        return "";
    });
    EXPECT_EQ(problem, "");
}
