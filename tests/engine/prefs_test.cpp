// Tests of engine::Prefs, the SQLite-backed PrefsStore: types and defaults, deletes, batches,
// durability across instances, corrupt files moved aside, unwritable locations, failed writes.
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/log.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::Prefs;
using engine::PrefsError;

namespace {

// Reads the raw bytes of the whole file. A file that cannot be opened gives an empty string, just
// as an empty file does.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates first, so nothing of a longer old file is left behind the new bytes. An empty string
// still creates the file, which AnEmptyFileIsAnEmptyStore relies on.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs one query on the file through a separate SQLite connection; returns the first column of
// every row as text ("NULL" for null). This is how the tests see what is really in the file.
std::vector<std::string> RawQuery(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Without SQLITE_OPEN_CREATE, a missing file is an error here and not a new, empty database
    // that would hide a store written to the wrong place.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection object even when the open fails, so it has to be
        // closed on this path too.
        sqlite3_close(db);
        throw std::runtime_error("RawQuery: cannot open " + file.string());
    }
    // Waits up to 2 seconds for a lock held by the store under test before giving up.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::string err = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("RawQuery: " + err);
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        // SQLite converts the column to text, so an integer 42 arrives as "42". The pointer is
        // valid just until the next step, hence the copy into rows.
        const unsigned char* t = sqlite3_column_text(s, 0);
        rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Runs statements on the file through a connection of its own. Unlike RawQuery, it creates a
// missing file, which is how the tests build databases with a foreign layout. It returns void
// because the ASSERT macros need that; a failed assertion leaves this helper but not the calling
// test.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the result is asserted after the
    // close, so a failing statement does not leave the connection open.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Names in dir that start with prefix.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // Searching backwards from position 0 can match at the very start of the name and nowhere
        // else.
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    // Directory order is unspecified. Sorting makes the indexes stable and puts a name before the
    // same name with a suffix such as "-wal".
    std::sort(out.begin(), out.end());
    return out;
}

// Compares representations, not values: 0.0f and -0.0f differ here although == calls them equal,
// and a rounding error in the last bit is noticed.
bool FloatBitsEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using tk_test::AsOrdinaryUser;

// Gives each test a new temporary folder holding at most the files the test makes itself, so a
// moved-aside file can be found and counted by its name prefix.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tankful_prefs_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        // Give back write rights that a test took away, so the folder can be removed.
        std::error_code ec;
        // Each entry gets its rights back before the iterator advances, and advancing is what
        // descends into a folder. A subfolder that a test made inaccessible can therefore be
        // entered. The error_code overloads keep a failure from throwing out of the teardown.
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it); it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    // Uses the same path each time, so closing the store and calling this again acts like a
    // restart of the program.
    std::unique_ptr<Prefs> OpenStore() { return Prefs::Open(file_.string()); }

    fs::path dir_;
    fs::path file_;
};

// ---- values, types, defaults ----

TEST_F(PrefsTest, MissingKeysReadTheirDefaults) {
    auto p = OpenStore();
    EXPECT_EQ(p->GetInt("COINS", 100), 100);
    EXPECT_EQ(p->GetInt("TANKCOUNT"), 0);
    EXPECT_EQ(p->GetFloat("FISHFOOD", 1.0f), 1.0f);
    EXPECT_EQ(p->GetFloat("VOLUMEBGM"), 0.0f);
    EXPECT_EQ(p->GetString("ADTYPES", "PA"), "PA");
    EXPECT_EQ(p->GetString("SPINWHEEL"), "");
    // COINS was read above with a default of 100. Reading must not store that default, so the key
    // is still absent and the listing is empty.
    EXPECT_FALSE(p->Has("COINS"));
    EXPECT_TRUE(p->All().empty());
    EXPECT_EQ(p->Path(), file_.string());
}

TEST_F(PrefsTest, EachTypeReadsBackWhatWasWritten) {
    auto p = OpenStore();
    p->SetInt("COINS", 250);
    p->SetInt("MIN", std::numeric_limits<int32_t>::min());
    p->SetInt("MAX", std::numeric_limits<int32_t>::max());
    // 0.1f has no exact binary form, so storing it through a text form with too few digits would
    // change its bits.
    p->SetFloat("FISHFOOD", 0.1f);
    p->SetFloat("NEG", -123.456f);
    // The smallest positive float, which becomes 0 if it is flushed or rounded anywhere on the
    // way.
    p->SetFloat("TINY", std::numeric_limits<float>::denorm_min());
    p->SetString("FISHUIDReef0", "Reef4821377");
    p->SetString("UTF8", "Récif \xF0\x9F\x90\xA0");
    p->SetString("EMPTY", "");
    EXPECT_EQ(p->GetInt("COINS", 100), 250);
    EXPECT_EQ(p->GetInt("MIN"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p->GetInt("MAX"), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(FloatBitsEqual(p->GetFloat("FISHFOOD", 1), 0.1f));
    EXPECT_TRUE(FloatBitsEqual(p->GetFloat("NEG"), -123.456f));
    EXPECT_TRUE(FloatBitsEqual(p->GetFloat("TINY"), std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(p->GetString("FISHUIDReef0"), "Reef4821377");
    EXPECT_EQ(p->GetString("UTF8"), "Récif \xF0\x9F\x90\xA0");
    // The non-empty default tells a stored empty string from a missing key, which would return
    // "default".
    EXPECT_EQ(p->GetString("EMPTY", "default"), "");
    EXPECT_TRUE(p->Has("EMPTY"));
}

TEST_F(PrefsTest, AWriteReplacesTheValue) {
    auto p = OpenStore();
    p->SetInt("COINS", 100);
    p->SetInt("COINS", 90);
    EXPECT_EQ(p->GetInt("COINS"), 90);
    p->SetString("COINS", "ninety");  // a write also replaces the type
    EXPECT_EQ(p->GetString("COINS"), "ninety");
    // The earlier 90 must not survive beside the string. The default -1 proves it, since a
    // leftover integer would be returned instead.
    EXPECT_EQ(p->GetInt("COINS", -1), -1);
    // Three writes to one key leave one entry, so an entry belongs to a key and not to a pair of
    // key and type.
    EXPECT_EQ(p->All().size(), 1u);
}

// Getters do not convert: the string "12" is not parsed, and the integer 12 is not widened to
// 12.0f. The defaults 7, 7.5f and "d" differ from what a conversion would give, so the two
// outcomes cannot be confused.
TEST_F(PrefsTest, AValueOfAnotherTypeReadsAsTheDefault) {
    auto p = OpenStore();
    p->SetString("S", "12");
    p->SetInt("I", 12);
    p->SetFloat("F", 12.0f);
    EXPECT_EQ(p->GetInt("S", 7), 7);
    EXPECT_EQ(p->GetFloat("S", 7.5f), 7.5f);
    EXPECT_EQ(p->GetFloat("I", 7.5f), 7.5f);
    EXPECT_EQ(p->GetString("I", "d"), "d");
    EXPECT_EQ(p->GetInt("F", 7), 7);
    EXPECT_EQ(p->GetString("F", "d"), "d");
    // Also after a reopen, when the types come from the file.
    p.reset();
    // The old store is reset first because a plain assignment would run OpenStore while the old
    // one was still open.
    p = OpenStore();
    EXPECT_EQ(p->GetInt("S", 7), 7);
    EXPECT_EQ(p->GetFloat("I", 7.5f), 7.5f);
    EXPECT_EQ(p->GetInt("F", 7), 7);
    EXPECT_EQ(p->GetInt("I"), 12);
}

TEST_F(PrefsTest, KeysAreDataNotSql) {
    auto p = OpenStore();
    // The quote would end a string literal if the key were pasted into a statement, and the rest
    // would then drop the table. The reopen below checks that the key also comes back unchanged
    // from the file.
    const std::string evil = "x'); DROP TABLE prefs; --";
    p->SetString(evil, "still here");
    p->SetInt("TANKNAMES\"0", 1);
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetString(evil), "still here");
    EXPECT_EQ(p->GetInt("TANKNAMES\"0"), 1);
}

// ---- delete ----

TEST_F(PrefsTest, DeleteKeyRemovesOneKeyDurably) {
    auto p = OpenStore();
    p->SetString("DAYCHECKBONUS", "23/12/2026 02:15:30");
    p->SetInt("LastDayCount", 3);
    p->DeleteKey("DAYCHECKBONUS");
    EXPECT_FALSE(p->Has("DAYCHECKBONUS"));
    EXPECT_EQ(p->GetString("DAYCHECKBONUS", "none"), "none");
    EXPECT_EQ(p->GetInt("LastDayCount"), 3);
    p->DeleteKey("NEVERWRITTEN");  // deleting a missing key is harmless
    p.reset();
    p = OpenStore();
    // The same checks as above, now against what was loaded from the file. A delete that touched
    // memory alone would pass the first round and fail here.
    EXPECT_FALSE(p->Has("DAYCHECKBONUS"));
    EXPECT_EQ(p->GetInt("LastDayCount"), 3);
}

// ---- durability ----

TEST_F(PrefsTest, AWriteIsInTheFileWhenTheCallReturns) {
    auto p = OpenStore();
    p->SetInt("COINS", 42);
    // Another connection sees it while the store is still open: it was committed.
    EXPECT_EQ(RawQuery(file_, "SELECT value FROM prefs WHERE key = 'COINS'"),
              std::vector<std::string>{"42"});
    // Write-ahead logging is recorded in the database file, so a separate connection reports it
    // too. It also means that a recent commit may be in the "-wal" file and not yet in the main
    // one, so the tests ask SQLite and do not read the bytes while a store is open.
    EXPECT_EQ(RawQuery(file_, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsTest, ReopenReadsBackWhatWasWritten) {
    {
        // The inner scope closes this store before the second one opens, so the values checked
        // below come from the file.
        auto p = OpenStore();
        p->SetInt("COINS", 75);
        p->SetFloat("PLANTPOSXReef0", -3.14159f);
        p->SetFloat("INF", std::numeric_limits<float>::infinity());
        p->SetString("TANKNAMES0", "Reef");
        // The explicit length 3 keeps the zero byte and the b after it. Built from the literal
        // alone, the string would stop after "a".
        p->SetString("BYTES", std::string("a\0b", 3));
        // SQLite turns a NaN bound as a floating-point value into NULL, so this value is the one
        // most easily lost on the way to the file.
        p->SetFloat("NAN", std::numeric_limits<float>::quiet_NaN());
    }
    auto p = OpenStore();
    EXPECT_EQ(p->GetInt("COINS"), 75);
    EXPECT_TRUE(FloatBitsEqual(p->GetFloat("PLANTPOSXReef0"), -3.14159f));
    EXPECT_EQ(p->GetFloat("INF"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(p->GetString("TANKNAMES0"), "Reef");
    EXPECT_EQ(p->GetString("BYTES"), std::string("a\0b", 3));
    // NaN is not equal to itself, so isnan is needed. The default 1.0f makes a lost value fail the
    // check.
    EXPECT_TRUE(std::isnan(p->GetFloat("NAN", 1.0f)));
    EXPECT_EQ(p->All().size(), 6u);
}

// ---- batches ----

TEST_F(PrefsTest, ACommittedBatchIsDurable) {
    {
        auto p = OpenStore();
        // Declared after p, so it is destroyed first, while the store it refers to still exists.
        Prefs::Batch b(*p);
        p->SetInt("FISHIDReef0", 3);
        p->SetString("FISHUIDReef0", "Reef1234567");
        p->SetFloat("PLANTSIZEReef0", 0.75f);
        EXPECT_EQ(p->GetInt("FISHIDReef0"), 3);  // reads inside a batch see its writes
        // Not in the file yet.
        EXPECT_TRUE(RawQuery(file_, "SELECT key FROM prefs").empty());
        b.Commit();
        // The batch object is still alive here, so it is Commit and not the destructor that makes
        // the three rows visible to other connections.
        EXPECT_EQ(RawQuery(file_, "SELECT count(*) FROM prefs"), std::vector<std::string>{"3"});
    }
    auto p = OpenStore();
    EXPECT_EQ(p->GetInt("FISHIDReef0"), 3);
    EXPECT_EQ(p->GetString("FISHUIDReef0"), "Reef1234567");
    EXPECT_EQ(p->GetFloat("PLANTSIZEReef0"), 0.75f);
}

TEST_F(PrefsTest, ABatchWithoutCommitChangesNeitherFileNorMemory) {
    auto p = OpenStore();
    p->SetInt("COINS", 100);
    p->SetString("DAYCHECKBONUS", "yesterday");
    {
        // Undoing this batch has to restore the state from before it, not the previous step: COINS
        // goes 100, 50, 40 and must return to 100, not 50. FISHFOOD must vanish, and DAYCHECKBONUS
        // must be "yesterday" again although it was deleted and rewritten in between.
        Prefs::Batch b(*p);
        p->SetInt("COINS", 50);                 // overwrite
        p->SetInt("COINS", 40);                 // twice
        p->SetFloat("FISHFOOD", 0.5f);          // new key
        p->DeleteKey("DAYCHECKBONUS");          // delete
        p->SetString("DAYCHECKBONUS", "today"); // and write again
        EXPECT_EQ(p->GetInt("COINS"), 40);
    }
    EXPECT_EQ(p->GetInt("COINS"), 100);
    EXPECT_FALSE(p->Has("FISHFOOD"));
    EXPECT_EQ(p->GetString("DAYCHECKBONUS"), "yesterday");
    // COINS and DAYCHECKBONUS; the new key FISHFOOD left no entry.
    EXPECT_EQ(p->All().size(), 2u);
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("COINS"), 100);
    EXPECT_FALSE(p->Has("FISHFOOD"));
    EXPECT_EQ(p->GetString("DAYCHECKBONUS"), "yesterday");
}

TEST_F(PrefsTest, AnExceptionInsideABatchRollsItBack) {
    auto p = OpenStore();
    p->SetInt("FISHCOUNTReef", 2);
    try {
        Prefs::Batch b(*p);
        p->SetInt("FISHCOUNTReef", 3);
        p->SetInt("FISHIDReef2", 5);
        // Commit is not reached. Unwinding destroys b before the handler runs, and that
        // destruction rolls both writes back, so the count is 2 again.
        throw std::runtime_error("purchase failed");
        b.Commit();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p->GetInt("FISHCOUNTReef"), 2);
    EXPECT_FALSE(p->Has("FISHIDReef2"));
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("FISHCOUNTReef"), 2);
    EXPECT_FALSE(p->Has("FISHIDReef2"));
}

TEST_F(PrefsTest, NestedBatchesJoinTheOuterOne) {
    auto p = OpenStore();
    {
        Prefs::Batch outer(*p);
        p->SetInt("A", 1);
        {
            Prefs::Batch inner(*p);
            p->SetInt("B", 2);
            // Inside another batch, a commit hands the writes to the outer batch, which decides
            // whether they last.
            inner.Commit();
        }
        // The inner commit wrote nothing to the file.
        EXPECT_TRUE(RawQuery(file_, "SELECT key FROM prefs").empty());
        EXPECT_EQ(p->GetInt("B"), 2);
        // The outer batch ends without commit: the inner one's writes go too.
    }
    EXPECT_FALSE(p->Has("A"));
    EXPECT_FALSE(p->Has("B"));
    EXPECT_TRUE(RawQuery(file_, "SELECT key FROM prefs").empty());

    {
        // The same nesting again, now with the outer commit, which makes the writes of both levels
        // durable together.
        Prefs::Batch outer(*p);
        p->SetInt("A", 1);
        {
            Prefs::Batch inner(*p);
            p->SetInt("B", 2);
            inner.Commit();
        }
        outer.Commit();
    }
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("A"), 1);
    EXPECT_EQ(p->GetInt("B"), 2);
}

TEST_F(PrefsTest, AnInnerBatchWithoutCommitRollsBackOnlyItsOwnWrites) {
    auto p = OpenStore();
    p->SetInt("A", 0);
    {
        Prefs::Batch outer(*p);
        p->SetInt("A", 1);
        {
            // This batch ends without a commit, so A goes from 2 back to 1, the value the outer
            // batch had set, and not to 0, the value from before both batches.
            Prefs::Batch inner(*p);
            p->SetInt("A", 2);
            p->SetInt("B", 2);
        }
        EXPECT_EQ(p->GetInt("A"), 1);
        EXPECT_FALSE(p->Has("B"));
        // The outer batch must stay usable after the inner rollback: this write and A = 1 are both
        // committed below.
        p->SetInt("C", 3);
        outer.Commit();
    }
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("A"), 1);
    EXPECT_FALSE(p->Has("B"));
    EXPECT_EQ(p->GetInt("C"), 3);
}

TEST_F(PrefsTest, ACommittedInnerBatchIsUndoneWithTheOuterOne) {
    auto p = OpenStore();
    p->SetInt("A", 0);
    {
        Prefs::Batch outer(*p);
        {
            Prefs::Batch inner(*p);
            p->SetInt("A", 2);
            inner.Commit();
        }
        // A goes from 0 to 2 in the inner batch and to 3 here. The rollback has to go past the
        // committed inner value and end at 0.
        p->SetInt("A", 3);
    }
    EXPECT_EQ(p->GetInt("A"), 0);
}

// ---- listing ----

TEST_F(PrefsTest, AllListsEveryKeySortedWithItsTypeAndValue) {
    auto p = OpenStore();
    p->SetString("TANKNAMES1", "Lagoon");
    p->SetInt("COINS", 100);
    p->SetFloat("FISHFOOD", 0.25f);
    p->SetString("TANKNAMES0", "Reef");
    p->SetInt("ACCESSCOUNTReef", 1);
    // Reopening makes the listing depend on the types and values in the file and not on what this
    // instance remembers.
    p.reset();
    p = OpenStore();
    auto all = p->All();
    std::vector<std::string> keys;
    for (const auto& [k, v] : all) keys.push_back(k);
    // The keys were written in another order, so this order has to come from All itself.
    EXPECT_EQ(keys, (std::vector<std::string>{"ACCESSCOUNTReef", "COINS", "FISHFOOD", "TANKNAMES0",
                                              "TANKNAMES1"}));
    // Entries 0, 2 and 4 of the sorted list cover one integer, one float and one string.
    EXPECT_EQ(all[0].second.type, Prefs::Type::Int);
    EXPECT_EQ(all[0].second.i, 1);
    EXPECT_EQ(all[2].second.type, Prefs::Type::Float);
    EXPECT_EQ(all[2].second.f, 0.25f);
    EXPECT_EQ(all[4].second.type, Prefs::Type::String);
    EXPECT_EQ(all[4].second.s, "Lagoon");
}

// ---- files that are not a store ----

TEST_F(PrefsTest, AGarbageFileIsMovedAsideNotOverwritten) {
    const std::string garbage = "this is not a database\n\x01\x02\x03 just some text the player left here\n";
    WriteFile(file_, garbage);
    // Capturing starts before the open because the move is logged during it.
    Log::Capture cap;
    auto p = OpenStore();
    EXPECT_TRUE(p->All().empty());

    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    // The suffix is a date, a T and six digits, so it is precise to the second and has no colons.
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(prefs\.sqlite\.corrupt-\d{4}-\d{2}-\d{2}T\d{6})")))
        << moved[0];
    EXPECT_EQ(ReadFile(dir_ / moved[0]), garbage);  // the original bytes, untouched
    EXPECT_TRUE(cap.Contains((dir_ / moved[0]).string())) << "no log line names the new file";
    EXPECT_TRUE(cap.Contains(file_.string()));

    // The path now holds a working store.
    p->SetInt("COINS", 100);
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("COINS"), 100);
    // Still one: the replacement store was accepted on the reopen and not moved aside in its turn.
    EXPECT_EQ(FilesStartingWith(dir_, "prefs.sqlite.corrupt-").size(), 1u);
}

TEST_F(PrefsTest, ASecondCorruptFileGetsItsOwnName) {
    WriteFile(file_, "first garbage");
    OpenStore().reset();
    std::error_code ec;
    // The first open left a new, valid store at this path. It is removed so that the second
    // garbage file takes its place.
    fs::remove(file_, ec);
    WriteFile(file_, "second garbage");
    OpenStore().reset();
    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    // Both moves can fall within the same second, where the time stamp alone would give one name
    // twice. Two files must remain, neither overwriting the other.
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents{ReadFile(dir_ / moved[0]), ReadFile(dir_ / moved[1])};
    // The order of the names need not be the order of the moves, so the contents are compared as a
    // sorted set.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PrefsTest, ADamagedDatabaseIsMovedAside) {
    {
        auto p = OpenStore();
        Prefs::Batch b(*p);
        // The values alone take 400 * 100 = 40000 bytes, nearly ten pages of 4096 bytes, so there
        // is a second page to damage. Closing the store at the end of this block brings the log
        // into the main file, which ReadFile needs in order to see the rows.
        for (int i = 0; i < 400; ++i)
            p->SetString("FISHUIDReef" + std::to_string(i), std::string(100, 'a' + i % 26));
        b.Commit();
    }
    std::string bytes = ReadFile(file_);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // SQLite counts pages from 1, so with pages of 4096 bytes page 2 is bytes 4096 to 8191. Page 1
    // with the file header stays intact, so the file still looks like a database and the damage
    // shows up further in.
    for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = '\x5a';  // scribble over page 2
    WriteFile(file_, bytes);

    Log::Capture cap;
    auto p = OpenStore();
    EXPECT_TRUE(p->All().empty());
    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    // Compared with the damaged bytes: the file is kept as it was found, without an attempt to
    // repair it.
    EXPECT_EQ(ReadFile(dir_ / moved[0]), bytes);
    EXPECT_TRUE(cap.Contains((dir_ / moved[0]).string()));
}

TEST_F(PrefsTest, ADatabaseOfAnotherShapeIsMovedAside) {
    // The table has the expected name but other columns, so checking that a table called prefs
    // exists is not enough.
    RawExec(file_, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);");
    const std::string before = ReadFile(file_);
    auto p = OpenStore();
    EXPECT_TRUE(p->All().empty());
    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / moved[0]), before);
}

TEST_F(PrefsTest, ADatabaseOfAnotherProgramIsMovedAside) {
    // A healthy database without a prefs table. It must not be taken over by adding the table to
    // it.
    RawExec(file_, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('x', 1);");
    const std::string before = ReadFile(file_);
    auto p = OpenStore();
    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / moved[0]), before);
}

TEST_F(PrefsTest, ARowWhoseValueDoesNotMatchItsTypeReadsAsTheDefault) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // RawExec changes it.
    OpenStore()->SetInt("GOOD", 1);
    RawExec(file_, "INSERT INTO prefs VALUES('BAD', 0, 'text'); INSERT INTO prefs VALUES('HUGE', 0, 99999999999);");
    Log::Capture cap;
    auto p = OpenStore();
    EXPECT_EQ(p->GetInt("GOOD"), 1);
    EXPECT_EQ(p->GetInt("BAD", 9), 9);
    EXPECT_EQ(p->GetString("BAD", "d"), "d");
    // 99999999999 is above the 32-bit maximum of 2147483647. It must give the default and not a
    // truncated number.
    EXPECT_EQ(p->GetInt("HUGE", 9), 9);
    EXPECT_TRUE(cap.Contains("BAD"));
    // A bad row costs just that row; the file stays in place and GOOD is still readable.
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.sqlite.corrupt-").empty());
    p->SetInt("BAD", 2);  // a write replaces the bad row
    p.reset();
    EXPECT_EQ(OpenStore()->GetInt("BAD"), 2);
}

TEST_F(PrefsTest, AStaleJournalMovesAsideWithItsFile) {
    WriteFile(file_, "garbage");
    // SQLite finds a log by the database's name plus "-wal". Left behind, this one would sit
    // beside the new store and look like its log.
    WriteFile(dir_ / "prefs.sqlite-wal", "old log");
    auto p = OpenStore();
    auto moved = FilesStartingWith(dir_, "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 2u);  // the file and its -wal
    // The plain name sorts before the same name with a suffix, so moved[0] is the database. Its
    // log has to carry the same new name to stay paired with it.
    EXPECT_EQ(ReadFile(dir_ / (moved[0] + "-wal")), "old log");
    EXPECT_TRUE(p->All().empty());
}

TEST_F(PrefsTest, AnEmptyFileIsAnEmptyStore) {
    // SQLite accepts a file of zero bytes as an empty database, so this is not treated as
    // corruption.
    WriteFile(file_, "");
    auto p = OpenStore();
    EXPECT_TRUE(p->All().empty());
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.sqlite.corrupt-").empty());
}

// ---- locations that cannot be used ----

TEST_F(PrefsTest, AFolderThatIsAFileGivesAClearError) {
    WriteFile(dir_ / "notafolder", "x");
    const std::string path = (dir_ / "notafolder" / "prefs.sqlite").string();
    try {
        Prefs::Open(path);
        FAIL() << "no PrefsError";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a folder"), std::string::npos) << e.what();
    }
    // The file that stood in the folder's place was neither replaced nor changed.
    EXPECT_EQ(ReadFile(dir_ / "notafolder"), "x");
}

TEST_F(PrefsTest, AMissingFolderOrAFolderAsFileGivesAClearError) {
    const std::string missing = (dir_ / "nope" / "prefs.sqlite").string();
    try {
        Prefs::Open(missing);
        FAIL() << "no PrefsError";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    }
    // Open does not create missing folders, so a mistyped path leaves nothing behind.
    EXPECT_FALSE(fs::exists(dir_ / "nope"));
    EXPECT_THROW(Prefs::Open(dir_.string()), PrefsError);
}

TEST_F(PrefsTest, AReadOnlyFolderGivesAPrefsError) {
    // Permission bits do not hold back root, so these checks need an ordinary user. The body
    // reports through its result: an empty string for success, otherwise the problem.
    std::string problem = AsOrdinaryUser(dir_, [&]() -> std::string {
        const fs::path ro = dir_ / "ro";
        fs::create_directory(ro);
        // Without the write right the folder can be listed and entered, but no file can be created
        // in it.
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        const std::string path = (ro / "prefs.sqlite").string();
        try {
            Prefs::Open(path);
            return "no PrefsError for a store in a read-only folder";
        } catch (const PrefsError& e) {
            std::string what = e.what();
            if (what.find(path) == std::string::npos) return "message does not name the file: " + what;
            // The first letter is left out so that either capitalization matches.
            if (what.find("ermission denied") == std::string::npos)
                return "message does not give the cause: " + what;
        }
        return "";
    });
    EXPECT_EQ(problem, "");
}

TEST_F(PrefsTest, AReadOnlyStoreIsNeitherMovedNorChanged) {
    std::string problem = AsOrdinaryUser(dir_, [&]() -> std::string {
        const fs::path sub = dir_ / "store";
        fs::create_directory(sub);
        const fs::path path = sub / "prefs.sqlite";
        // The temporary store closes at the end of this statement, which brings the log into the
        // main file. The copy taken next is therefore complete, and 123 is the value looked for at
        // the end.
        Prefs::Open(path.string())->SetInt("COINS", 123);
        const std::string before = ReadFile(path);
        fs::permissions(path, fs::perms::owner_read);
        try {
            Prefs::Open(path.string());
            return "no PrefsError for a read-only file";
        } catch (const PrefsError& e) {
            std::string what = e.what();
            if (what.find(path.string()) == std::string::npos) return "message does not name the file: " + what;
            if (what.find("read-only") == std::string::npos) return "message does not give the cause: " + what;
        }
        if (ReadFile(path) != before) return "the read-only file was changed";
        if (!FilesStartingWith(sub, "prefs.sqlite.corrupt-").empty()) return "a read-only file was moved aside";

        // Second case: the file cannot even be read, so its content is unknown and must not be
        // judged corrupt.
        fs::permissions(path, fs::perms::none);
        try {
            Prefs::Open(path.string());
            return "no PrefsError for an unreadable file";
        } catch (const PrefsError&) {
        }
        if (!FilesStartingWith(sub, "prefs.sqlite.corrupt-").empty()) return "an unreadable file was moved aside";

        // A writable file in a folder where the journal cannot be created.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        // The database itself is writable now, but SQLite has to create its "-wal" file beside it,
        // and the folder forbids that. The message must therefore name the folder.
        fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            Prefs::Open(path.string());
            return "no PrefsError for a store whose folder is read-only";
        } catch (const PrefsError& e) {
            std::string what = e.what();
            if (what.find(sub.string()) == std::string::npos || what.find("ermission denied") == std::string::npos)
                return "message does not name the folder and the cause: " + what;
        }
        // Rights are restored before the final checks, since the normal open that follows has to
        // create its log here.
        fs::permissions(sub, fs::perms::owner_all);
        if (!FilesStartingWith(sub, "prefs.sqlite.corrupt-").empty()) return "a store was moved aside";
        if (Prefs::Open(path.string())->GetInt("COINS") != 123) return "the store lost its value";
        return "";
    });
    EXPECT_EQ(problem, "");
}

TEST_F(PrefsTest, OpenReadOnlyReadsARunningOrReadOnlyStoreAndChangesNothing) {
    std::string problem = AsOrdinaryUser(dir_, [&]() -> std::string {
        const fs::path sub = dir_ / "store";
        fs::create_directory(sub);
        const fs::path path = sub / "prefs.sqlite";
        // Kept open on purpose: closing it would move the write from the log into the main file,
        // and the first read below would no longer test the log.
        auto game = Prefs::Open(path.string());
        game->SetInt("COINS", 123);
        // Beside the game: its latest write is still only in the write-ahead log.
        if (Prefs::OpenReadOnly(path.string())->GetInt("COINS") != 123) return "a running game's value is not read";
        try {
            Prefs::OpenReadOnly(path.string())->SetInt("COINS", 1);
            return "a read-only store took a write";
        } catch (const PrefsError&) {
        }
        // Closing the last connection folds the log into the main file and removes it. This has to
        // happen before the rights are taken away.
        game.reset();
        fs::permissions(path, fs::perms::owner_read);
        // A normal read in write-ahead mode needs helper files beside the database. None can be
        // created here, so the read-only open has to manage without them.
        fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            if (Prefs::OpenReadOnly(path.string())->GetInt("COINS") != 123) return "the read-only store reads wrong";
        } catch (const PrefsError& e) {
            return std::string("a read-only store in a read-only folder cannot be read: ") + e.what();
        }
        fs::permissions(sub, fs::perms::owner_all);
        // The prefix also matches names such as "prefs.sqlite-wal" and "prefs.sqlite-shm", so a
        // count of 1 means the store stands alone.
        if (FilesStartingWith(sub, "prefs.sqlite").size() != 1) return "files were created beside the store";
        return "";
    });
    EXPECT_EQ(problem, "");
}

// ---- failed writes ("disk full") ----

// Lowers the largest file size the process may write, like a nearly full disk; restores it after.
class FileSizeLimit {
public:
    // The limit holds for the whole process and not just for the store, so the tests keep this
    // object in a small scope.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // A write beyond the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write fails with an error that SQLite can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Just the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so there is no moment when the low limit
        // is paired with the default, fatal action.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PrefsTest, AFailedWriteThrowsAndLeavesMemoryAsItWas) {
    auto p = OpenStore();
    p->SetString("DustTimeReef", "638700000000000000");
    // 2097152 bytes against the limit of 65536 set below, so this value cannot fit whatever the
    // current size of the file.
    const std::string big(2 * 1024 * 1024, 'x');
    {
        FileSizeLimit limit(64 * 1024);
        try {
            p->SetString("DustTimeReef", big);
            FAIL() << "a write that cannot reach the disk did not throw";
        } catch (const PrefsError& e) {
            EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("DustTimeReef"), std::string::npos) << e.what();
        }
        // Read from the same instance after the failure: the value in memory must still match the
        // file, not the write that was refused.
        EXPECT_EQ(p->GetString("DustTimeReef"), "638700000000000000");
        try {
            p->SetString("NEWKEY", big);
            FAIL() << "no PrefsError";
        } catch (const PrefsError&) {
        }
        EXPECT_FALSE(p->Has("NEWKEY"));
    }
    // The store still works once there is room again, and holds no phantom values.
    p->SetInt("COINS", 5);
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetString("DustTimeReef"), "638700000000000000");
    EXPECT_FALSE(p->Has("NEWKEY"));
    EXPECT_EQ(p->GetInt("COINS"), 5);
}

TEST_F(PrefsTest, AFailedBatchIsRolledBackWhole) {
    auto p = OpenStore();
    p->SetInt("COINS", 100);
    const std::string big(2 * 1024 * 1024, 'x');
    bool threw = false;
    {
        FileSizeLimit limit(64 * 1024);
        try {
            // The batch is created inside the try block, so it is already destroyed when the
            // handler runs. The test does not fix which call throws, a write or the commit.
            Prefs::Batch b(*p);
            p->SetInt("COINS", 60);
            p->SetString("FISHUIDReef0", big);
            p->SetInt("FISHCOUNTReef", 1);
            b.Commit();
        } catch (const PrefsError&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw) << "a batch that cannot reach the disk did not throw";
    // The write of 60 was small enough to succeed by itself, yet it has to go with the rest of the
    // batch.
    EXPECT_EQ(p->GetInt("COINS"), 100);
    EXPECT_FALSE(p->Has("FISHUIDReef0"));
    EXPECT_FALSE(p->Has("FISHCOUNTReef"));
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("COINS"), 100);
    EXPECT_FALSE(p->Has("FISHUIDReef0"));
    EXPECT_FALSE(p->Has("FISHCOUNTReef"));
}

TEST_F(PrefsTest, WritesAfterAFailureInABatchThrowToo) {
    auto p = OpenStore();
    p->SetInt("A", 0);
    const std::string big(2 * 1024 * 1024, 'x');
    Prefs::Batch b(*p);
    p->SetInt("A", 1);
    bool threw = false;
    {
        // The limit ends with this block while the batch goes on. The later exceptions therefore
        // come from the failed batch and not from lack of room.
        FileSizeLimit limit(64 * 1024);
        // More than SQLite's page cache holds, so the batch must spill to the file and fail.
        try {
            // Eight values of 2097152 bytes make 16777216 bytes in all. The test does not depend
            // on which of them fails.
            for (int i = 0; i < 8; ++i) p->SetString("BIG" + std::to_string(i), big);
        } catch (const PrefsError&) {
            threw = true;
        }
    }
    ASSERT_TRUE(threw);
    EXPECT_EQ(p->GetInt("A"), 0);  // the whole batch was rolled back, memory too
    EXPECT_FALSE(p->Has("BIG0"));
    // Until the batch ends, later writes and the commit throw instead of being lost silently.
    EXPECT_THROW(p->SetInt("C", 3), PrefsError);
    EXPECT_FALSE(p->Has("C"));
    {
        // Opening a batch inside the failed one does not throw by itself, but it gives no fresh
        // start either: writes in it are refused as well.
        Prefs::Batch inner(*p);
        EXPECT_THROW(p->SetInt("D", 4), PrefsError);
    }
    // b is still in scope when E is written below, so it is this failing commit that ends the
    // batch, not the destructor.
    EXPECT_THROW(b.Commit(), PrefsError);
    // After the batch, the store works again.
    p->SetInt("E", 5);
    p.reset();
    p = OpenStore();
    EXPECT_EQ(p->GetInt("A"), 0);
    EXPECT_EQ(p->GetInt("E"), 5);
    EXPECT_FALSE(p->Has("C"));
    EXPECT_FALSE(p->Has("D"));
}

// ---- default location ----

TEST_F(PrefsTest, DefaultPathIsTheXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are needed because setenv and unsetenv may invalidate the pointers from getenv. The
    // pointers themselves serve later just to tell an unset variable from an empty one.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    EXPECT_EQ(Prefs::DefaultPath(), (dir_ / "xdg" / "Tankful" / "prefs.sqlite").string());
    // Neither folder existed before the call, so DefaultPath creates the whole chain and does not
    // merely compute a name. Open, in contrast, refuses a missing folder.
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "Tankful"));

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    EXPECT_EQ(Prefs::DefaultPath(), (dir_ / "home" / ".local" / "share" / "Tankful" / "prefs.sqlite").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "Tankful"));

    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored, as XDG says
    // HOME still points into the test folder, so the fallback gives the same path as before.
    EXPECT_EQ(Prefs::DefaultPath(), (dir_ / "home" / ".local" / "share" / "Tankful" / "prefs.sqlite").string());

    WriteFile(dir_ / "blocked", "x");
    // A regular file stands where the data folder should be, so the program's folder cannot be
    // created under it.
    setenv("XDG_DATA_HOME", (dir_ / "blocked").c_str(), 1);
    EXPECT_THROW(Prefs::DefaultPath(), PrefsError);

    // The environment is shared by all tests in the process, so it is put back. The checks above
    // use EXPECT and not ASSERT, so a failed one still reaches these lines.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
