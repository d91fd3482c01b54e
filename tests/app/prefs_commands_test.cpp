// `tankful prefs ...` run as a process, as a player or a CI script runs it: the dump format,
// get's exit status, set's refusal of values that are not of their type, and a store that cannot
// be opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/PrefsCommands.h"
#include "engine/prefs.h"
#include "engine/store_lock.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

using tk_test::RunTankful;

namespace {

// Each Tool call is a process of its own on the same store file, so a value seen by a later call
// must have reached the disk.
class PrefsTool : public ::testing::Test {
protected:
    tk_test::ProcessResult Tool(std::vector<std::string> args) {
        // args is a copy, so the caller's list stays as it was. The option goes last, after the
        // command's own words.
        args.push_back("--prefs");
        args.push_back(store);
        return RunTankful(args, dir.path());
    }
    tk_test::TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    std::string store = dir.File("prefs.sqlite");
};

}  // namespace

TEST_F(PrefsTool, SetThenDumpSortedWithNineDigitFloats) {
    EXPECT_EQ(Tool({"prefs", "set", "TANKNAME0", "string", "Reef\tTwo"}).status, 0);
    EXPECT_EQ(Tool({"prefs", "set", "FISHFOOD", "float", "0.1"}).status, 0);
    EXPECT_EQ(Tool({"prefs", "set", "COINS", "int", "-250"}).status, 0);
    EXPECT_EQ(Tool({"prefs", "set", "Music", "float", "1"}).status, 0);

    auto dump = Tool({"prefs", "dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Sorted by key, not in the order of writing. The float nearest to 0.1 is about 0.10000000149,
    // which nine significant digits show as 0.100000001, while 1 needs no more than "1". The tab
    // inside the name is escaped so it cannot pass for a column separator.
    EXPECT_EQ(dump.out,
              "COINS\tint\t-250\n"
              "FISHFOOD\tfloat\t0.100000001\n"
              "Music\tfloat\t1\n"
              "TANKNAME0\tstring\tReef\\tTwo\n");

    // get prints the value alone, as stored.
    auto get = Tool({"prefs", "get", "TANKNAME0"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "Reef\tTwo\n");
    EXPECT_EQ(Tool({"prefs", "get", "FISHFOOD"}).out, "0.100000001\n");
}

TEST_F(PrefsTool, GetOfAMissingKeyExitsOne) {
    EXPECT_EQ(Tool({"prefs", "set", "COINS", "int", "5"}).status, 0);
    // COIN is only the beginning of the stored key COINS; a partial match must not count.
    auto r = Tool({"prefs", "get", "COIN"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no key \"COIN\""), std::string::npos) << r.err;
}

TEST_F(PrefsTool, ReadingANamedFileThatIsNotThereCreatesNothing) {
    auto dump = Tool({"prefs", "dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "");
    // A missing file reads as an empty store: dump succeeds with no output, and get reports the
    // key as missing with the same status as for any unknown key.
    EXPECT_EQ(Tool({"prefs", "get", "COINS"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(PrefsTool, AValueOfTheWrongTypeWritesNothing) {
    // A good value goes in first, so the dump at the end can show that neither the number nor its
    // type was changed by the refused ones.
    EXPECT_EQ(Tool({"prefs", "set", "COINS", "int", "100"}).status, 0);
    // 2147483648 is one more than the largest 32-bit int, and 1e39 is beyond the largest float,
    // about 3.4e38. The others are texts a lenient reader would accept in part, such as "12.5" as
    // 12, "0x10" as 0 or "1e" as 1.
    const char* bad[][2] = {
        {"int", "12.5"}, {"int", "abc"},  {"int", ""},      {"int", "2147483648"}, {"int", " 7"},
        {"int", "0x10"}, {"float", "1,5"}, {"float", "nan"}, {"float", "inf"},     {"float", "1e39"},
        {"float", "."},  {"float", "1e"},
    };
    for (auto& b : bad) {
        auto r = Tool({"prefs", "set", "COINS", b[0], b[1]});
        EXPECT_EQ(r.status, 2) << b[0] << " " << b[1];
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Tool({"prefs", "dump"}).out, "COINS\tint\t100\n");

    // And a refused value does not even create a store.
    std::string other = dir.File("other.sqlite");
    EXPECT_EQ(RunTankful({"prefs", "set", "K", "int", "x", "--prefs", other}, dir.path()).status, 2);
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(PrefsTool, UsageMistakesExitTwo) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"prefs", "set", "COINS", "int"}, {"prefs", "frob"}, {"--frob"}, {"prefs", "get"}}) {
        // Calls RunTankful directly, because Tool would append --prefs and its file name and so
        // change the line under test.
        auto r = RunTankful(args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

TEST_F(PrefsTool, AStoreThatCannotBeOpenedIsAClearNonZeroExit) {
    // A path through a plain file can never be created (not even by root).
    tk_test::WriteFile(dir.File("plain"), "x");
    const std::string impossible = dir.File("plain/prefs.sqlite");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"prefs", "set", "COINS", "int", "1"},
             {"--headless", "--script", dir.File("none.txt")},
         }) {
        // The script file really exists, so the only thing that can go wrong in the second case is
        // the store.
        tk_test::WriteFile(dir.File("none.txt"), "quit\n");
        args.push_back("--prefs");
        args.push_back(impossible);
        auto r = RunTankful(args, dir.path());
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find(impossible), std::string::npos) << r.err;
    }
}

TEST(PrefsValues, StrictReaders) {
    // The smallest 32-bit int must be accepted; a reader that takes the digits first and negates
    // afterwards would overflow on 2147483648.
    EXPECT_EQ(app::ParseInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(app::ParseInt32("+17"), 17);
    EXPECT_FALSE(app::ParseInt32("-"));
    EXPECT_EQ(app::ParseFloat32("-1.25e3"), -1250.0f);
    EXPECT_EQ(app::ParseFloat32(".5"), 0.5f);
    // Digits may be missing on one side of the point, but not on both: "." is refused in the table
    // of bad values above.
    EXPECT_EQ(app::ParseFloat32("5."), 5.0f);
    // Nine digits read back as the very same float.
    for (float f : {0.1f, 1.0f / 3, 3.4028235e38f, 1e-38f, -0.0f})
        EXPECT_EQ(app::ParseFloat32(app::FormatFloat(f)), f) << app::FormatFloat(f);
}

// ---- reading tools only read; one game per store

TEST_F(PrefsTool, DumpAndGetReportADamagedStoreAndLeaveItWhereItIs) {
    // The first 16 bytes are the header of a real SQLite file and the rest is filler, so the file
    // looks like a database but cannot be read as one. The explicit length keeps the zero byte
    // that ends the header, where a plain C string would stop short.
    tk_test::WriteFile(store, std::string("SQLite format 3\0", 16) + std::string(4096, '\x5a'));
    const std::string before = tk_test::ReadFileText(store);
    for (std::vector<std::string> args : {std::vector<std::string>{"prefs", "dump"}, {"prefs", "get", "COINS"}}) {
        auto r = Tool(args);
        EXPECT_EQ(r.status, 3) << args[1];
        EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Collects every name that begins with "prefs", which would also catch a renamed copy or an
    // SQLite side file such as a journal.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs", 0) == 0) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite"}) << "nothing moved aside, nothing created";
    EXPECT_EQ(tk_test::ReadFileText(store), before);
}

TEST_F(PrefsTool, DumpWritesEveryControlCharacterSoEachKeyStaysOnOneLine) {
    {
        // The inner block destroys the store object before the tool runs, so the tool reads a
        // finished file that the test no longer holds open.
        auto p = engine::Prefs::Open(store);
        // The literal is split after \x01 because a hex escape takes every hex digit that follows,
        // and the e would otherwise become part of it.
        p->SetString("NAME", "a\tb\nc\\d\x01" "e\x1b[31m\x7f\r");
        p->SetString("K\x02", "x");
    }
    auto dump = Tool({"prefs", "dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Tab, newline, carriage return and backslash get their short escapes; other control
    // characters become \x with two upper-case hex digits, so 0x1b is written as \x1B.
    EXPECT_EQ(dump.out, "K\\x02\tstring\tx\nNAME\tstring\ta\\tb\\nc\\\\d\\x01e\\x1B[31m\\x7F\\r\n");
}

TEST_F(PrefsTool, BesideARunningGameReadingWorksAndSetWaitsThenRefuses) {
    ASSERT_EQ(Tool({"prefs", "set", "COINS", "int", "40"}).status, 0);
    // The test process holds the lock while the tool runs as another process, so the tool meets it
    // just as it would meet a running game.
    auto game = engine::LockStore(store);  // what a running game holds
    ASSERT_EQ(game.outcome, engine::StoreLockResult::Outcome::Taken);
    EXPECT_EQ(Tool({"prefs", "dump"}).out, "COINS\tint\t40\n");
    EXPECT_EQ(Tool({"prefs", "get", "COINS"}).out, "40\n");
    auto set = Tool({"prefs", "set", "COINS", "int", "99999"});
    EXPECT_EQ(set.status, 4);
    EXPECT_NE(set.err.find("Tankful is already running with this saved game"), std::string::npos) << set.err;
    tk_test::WriteFile(dir.File("quit.txt"), "quit\n");
    // The script only quits, so if the second game did get the lock, it would end with another
    // status instead of hanging the test.
    auto second = Tool({"--headless", "--script", dir.File("quit.txt")});
    EXPECT_EQ(second.status, 4) << "a second game";
    EXPECT_NE(second.err.find("Tankful is already running with this saved game"), std::string::npos) << second.err;
    // Releases the lock, which is what lets the last set succeed. The read-only look in between
    // comes before that set, so it still has to find 40.
    game.lock.reset();
    EXPECT_EQ(engine::Prefs::OpenReadOnly(store)->GetInt("COINS", 0), 40) << "nothing was written beside the game";
    EXPECT_EQ(Tool({"prefs", "set", "COINS", "int", "41"}).status, 0) << "once the game is gone";
}
