// Crash test of engine::Prefs: a child process writes batches in a loop and is killed with
// SIGKILL at random moments. After every kill the store must open, pass SQLite's integrity check,
// hold every batch either wholly or not at all, and hold every batch whose Commit() returned.
//
// Batch k writes B<k>_0 .. B<k>_9, all with value k, and "LAST" = k. The child is this test
// binary itself, forked (tests/support/crash_harness.h).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "tests/support/crash_harness.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

constexpr int kKills = 50;
constexpr int kKeysPerBatch = 10;

std::string BatchKey(int k, int i) {
    std::string key = "B";  // built step by step: GCC 12 warns falsely about "B" + std::string
    key += std::to_string(k);
    key += '_';
    key += std::to_string(i);
    return key;
}

// The child: opens the store, says so on the pipe, then commits batch after batch and reports
// each number on the pipe once its Commit() has returned. Never returns.
[[noreturn]] void WriterLoop(const std::string& path, int reportFd) {
    try {
        auto p = Prefs::Open(path);
        tk_test::ReportReady(reportFd);
        for (int32_t k = p->GetInt("LAST") + 1;; ++k) {
            {
                Prefs::Batch b(*p);
                for (int i = 0; i < kKeysPerBatch; ++i) p->SetInt(BatchKey(k, i), k);
                p->SetInt("LAST", k);
                b.Commit();
            }
            tk_test::ReportStep(reportFd, k);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crash-test writer: %s\n", e.what());
        _exit(3);
    }
    _exit(4);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

TEST(PrefsCrashTest, EveryBatchIsWhollyThereOrWhollyAbsentAfterSigkill) {
    engine::Log::SetQuiet(true);
    char tmpl[] = "/tmp/tankful_prefs_crash_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
            engine::Log::SetQuiet(false);
        }
    } cleanup{dir};
    const std::string path = (dir / "prefs.sqlite").string();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(1, 30);

    int roundsWithProgress = 0;
    int32_t lastSeen = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const tk_test::KilledWriter w =
            tk_test::RunAndKill([&](int reportFd) { WriterLoop(path, reportFd); }, delayMs(rng));
        // The batches whose Commit() had returned before the kill.
        const int32_t reported = w.lastReported.value_or(lastSeen);
        ASSERT_TRUE(w.ready) << "the writer could not open the store (exit status " << w.status << ")";
        ASSERT_TRUE(w.killed) << "the writer stopped on its own (status " << w.status << ")";

        {
            engine::Log::Capture cap;
            auto p = Prefs::Open(path);
            ASSERT_EQ(cap.Count("not a readable store"), 0) << "the store was moved aside after a kill";

            const int32_t last = p->GetInt("LAST", 0);
            EXPECT_GE(last, lastSeen) << "committed batches went missing";
            EXPECT_GE(last, reported) << "a batch whose Commit() returned is missing";
            EXPECT_LE(last, reported + 1) << "more batches than the writer can have committed";
            if (last > lastSeen) ++roundsWithProgress;
            lastSeen = last;

            // Every key of batches 1..last, and no key of any other batch.
            std::map<int, int> keysOfBatch;
            for (const auto& [key, value] : p->All()) {
                if (key == "LAST") continue;
                int b = -1, i = -1;
                ASSERT_EQ(std::sscanf(key.c_str(), "B%d_%d", &b, &i), 2) << "unexpected key " << key;
                ASSERT_EQ(value.type, Prefs::Type::Int) << key;
                EXPECT_EQ(value.i, b) << key;
                ++keysOfBatch[b];
            }
            for (int b = 1; b <= last; ++b)
                EXPECT_EQ(keysOfBatch[b], kKeysPerBatch) << "batch " << b << " is only partly there";
            for (const auto& [b, n] : keysOfBatch)
                EXPECT_LE(b, last) << "batch " << b << " is there but LAST says " << last;
            if (HasFailure()) break;
        }
        ASSERT_EQ(IntegrityCheck(path), "ok");
        for (const auto& e : fs::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "moved aside";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[          ] %d kills, %d batches committed, %d kills after progress, %.1f s\n", kKills,
                lastSeen, roundsWithProgress, seconds);
    // Most kills must have hit a writer that was busy writing, or the test tests little.
    EXPECT_GE(roundsWithProgress, kKills / 2);
}

}  // namespace
