#pragma once
// Crash tests: a writer in a child process (this test binary, forked) works in a loop and is
// killed with SIGKILL at a random moment; the test then opens what it left and checks it.
//
// The writer tells the test, on a pipe, that it is ready (ReportReady) and the number of every
// step whose write has returned (ReportStep). It never returns into the test framework: it
// leaves with _exit.
#include <cstdint>
#include <functional>
#include <optional>

namespace tk_test {

void ReportReady(int reportFd);
void ReportStep(int reportFd, int32_t step);

// What one killed writer told and how it ended.
struct KilledWriter {
    bool ready = false;                   // it said it was ready
    bool killed = false;                  // it was still at work when SIGKILL came
    int status = 0;                       // its wait status
    std::optional<int32_t> lastReported;  // the last step it reported, when any
};

// Forks a writer that runs `loop(reportFd)`, waits until it is ready and has reported its first
// step (on a busy machine that can take longer than any fixed delay, so every kill lands on a
// writer at work), lets it run `delayMs` more, kills it and reads all it reported.
KilledWriter RunAndKill(const std::function<void(int reportFd)>& loop, int delayMs);

}  // namespace tk_test
