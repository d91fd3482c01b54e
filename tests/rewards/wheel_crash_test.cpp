// A spin killed at its most dangerous moment: the prize added to the wallet, the payout moment
// not saved yet. The store must hold neither, so the wheel is still ready and pays the spin
// once, never a second time for the same turn of the wheel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "engine/crash_point.h"
#include "engine/prefs_backup.h"
#include "tests/rewards/rewards_fixture.h"

namespace {

// The child: a home screen on a store of its own; the wheel comes to rest on "100" and the
// process is killed once the coins are added. Sends the store's path first.
[[noreturn]] void SpinAndDie(int fd) {
    tk_test::Harness h;
    const std::string path = h.prefs().Path();
    if (write(fd, path.c_str(), path.size()) != static_cast<ssize_t>(path.size())) _exit(2);
    close(fd);
    tk_test::RewardsScreen s{h};
    s.Enter();
    if (s.BonusOpen()) s.TapObject("CloseBonusPanel");
    s.TapObject("OpenWheelPanel");
    h.Frames(120, 0.02f);
    engine::crashPointHook = [](std::string_view point) {
        if (point == "wheel-paid") raise(SIGKILL);
    };
    engine::GameObject& body = s.Find("WheelBody");
    body.transform().SetLocalEulerAngles({0, 0, -135.0f});  // segment 3: 100 coins
    body.GetComponent<spinner>()->Started = true;
    h.Frames(1, 0.02f);
    _exit(3);  // the payout never reached its crash point
}

}  // namespace

TEST(WheelCrash, ASpinKilledBetweenPayingAndRecordingLeavesNeither) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        SpinAndDie(fds[1]);
    }
    close(fds[1]);
    std::string path;
    char buf[512];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        path.append(buf, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_FALSE(path.empty());

    {
        auto p = engine::Prefs::Open(path);  // as the next start does: the write-ahead log is played
        EXPECT_EQ(p->GetInt(Keys::kCoins, Keys::kDefaultCoins), Keys::kDefaultCoins) << "paid, but not recorded";
        EXPECT_FALSE(p->Has(Keys::kSpinWheel));
    }
    EXPECT_EQ(engine::StoreProblem(path), "");
    // The killed child left its folder behind.
    const std::string folder = path.substr(0, path.rfind('/'));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
