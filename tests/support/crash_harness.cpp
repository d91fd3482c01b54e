/*
 * Runs a writer in a forked child and ties it to the test by one pipe. The child sends a single
 * ready byte and then raw int32 step numbers, so ReportReady must come before the first
 * ReportStep. The parent reads in that same order, kills the child, reaps it and drains the rest.
 */
#include "tests/support/crash_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tk_test {

void ReportReady(int reportFd) {
    char ready = 'R';
    if (write(reportFd, &ready, 1) != 1) _exit(2);
}

void ReportStep(int reportFd, int32_t step) {
    if (write(reportFd, &step, sizeof step) != sizeof step) _exit(2);
}

KilledWriter RunAndKill(const std::function<void(int reportFd)>& loop, int delayMs) {
    KilledWriter w;
    int fds[2];
    if (pipe(fds) != 0) return w;
    std::fflush(nullptr);  // nothing buffered is written twice by the child
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return w;
    }
    if (pid == 0) {
        close(fds[0]);
        loop(fds[1]);
        _exit(4);  // the loop is not meant to end
    }
    // While the parent held this write end, the draining loop after the kill would never reach end
    // of file.
    close(fds[1]);

    char ready = 0;
    ssize_t got;
    do got = read(fds[0], &ready, 1);
    while (got < 0 && errno == EINTR);
    int32_t k = 0;
    do got = read(fds[0], &k, sizeof k);
    while (got < 0 && errno == EINTR);
    if (got == sizeof k) w.lastReported = k;
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // An ended child stays a zombie until waitpid, so pid still names it here.
    kill(pid, SIGKILL);
    while (waitpid(pid, &w.status, 0) < 0 && errno == EINTR) {
    }
    while (read(fds[0], &k, sizeof k) == sizeof k) w.lastReported = k;
    close(fds[0]);
    w.ready = ready == 'R';
    w.killed = WIFSIGNALED(w.status) && WTERMSIG(w.status) == SIGKILL;
    return w;
}

}  // namespace tk_test
