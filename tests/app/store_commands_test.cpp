// `tankful backup|restore` and `tankful prefs export|import`: restore refuses what is not a
// healthy store and never loses the one in place; export → import brings back every value to
// the bit; a malformed import names its line and writes nothing.
#include "app/StoreCommands.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "tests/app/run_binary.h"
#include "tests/app/store_run.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;
using engine::Prefs;
using namespace std::string_literals;

namespace {

// A one-letter key with a number ("F3"); appended, not prefixed, so GCC 12 sees no overlap.
std::string Numbered(char letter, size_t n) {
    // The key is built in two steps, so Numbered('F', 3) gives "F3"; the round-trip test uses the
    // same call to write a value and to look it up again.
    std::string key(1, letter);
    key += std::to_string(n);
    return key;
}

// Copies the float's bytes into an integer so that two floats can be compared bit for bit. Plain
// == would accept 0.0f for -0.0f, although the sign bit makes their patterns 0x00000000 and
// 0x80000000. memcpy is used because reading a float through a uint32_t pointer breaks the
// aliasing rules.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Gives each test a fresh folder with a small store in it and calls the commands in-process, with
// string streams standing in for the terminal. The balance of 345 is the mark of the original
// store: tests change it or try to replace it, then read it back through Coins().
class StoreTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The quiet setting belongs to the whole process, not to this fixture, so TearDown has to
        // switch it off again for the tests that follow.
        engine::Log::SetQuiet(true);
        // The handle is local to SetUp, so the store is no longer held open here when a test runs
        // a command on the file.
        auto p = Prefs::Open(store);
        p->SetInt("COINS", 345);
        p->SetString("TANKNAMES0", "Reef");
    }
    void TearDown() override { engine::Log::SetQuiet(false); }
    // Opens the store again on every call, so the answer comes from the file as it now is, not
    // from a handle that outlived a restore. A missing key gives -1, which can't be mistaken for a
    // balance the tests write.
    int Coins() { return Prefs::Open(store)->GetInt("COINS", -1); }
    // Counts the entries directly inside the folder, without going into subfolders. A file moved
    // aside or a journal left behind raises the number.
    int Files() { return static_cast<int>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator())); }

    // Must stay above `store`: members are initialised in the order they are declared, and the
    // store's path is made from this folder.
    tk_test::TempDir dir;
    std::string store = dir.File("prefs.sqlite");
    // Both streams collect text over the whole test, so a test that checks several messages in
    // turn has to empty `err` between them.
    std::ostringstream out, err;
};

}  // namespace

TEST_F(StoreTool, RestoreRefusesWhatIsNotAHealthyStoreAndLeavesTheStoreAlone) {
    // A good backup is made first because the damaged file below is a copy of it, differing only
    // in the bytes overwritten on purpose.
    const std::string good = dir.File("good.sqlite");
    ASSERT_EQ(app::BackupCommand(store, good, out, err), 0) << err.str();

    // The text opens with the same 15 characters as a real SQLite file, but the real signature has
    // a NUL as its 16th byte and this has a space. A check of the readable words alone would let
    // it through.
    const std::string text = dir.File("notes.txt");
    std::ofstream(text) << "SQLite format 3 is what this line pretends to be, but it is only text";
    // An SQLite file of another program: a table of its own, no prefs table.
    const std::string foreign = dir.File("foreign.sqlite");
    {
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE songs(title); INSERT INTO songs VALUES('x')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string damaged = dir.File("damaged.sqlite");
    // Overwrites bytes 100 to 3999 and leaves the first 100, which are SQLite's file header. The
    // file therefore still presents itself as a database, and the damage shows only when its
    // contents are read. Opening with both in and out keeps the stream from truncating the file.
    fs::copy_file(good, damaged);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        const std::string junk(3900, '\x33');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    struct Case {
        std::string file, reason;
    };
    const Case cases[] = {
        {text, "not an SQLite database file"},
        {foreign, "not a Tankful store"},
        {damaged, ""},  // SQLite's own words for the damage
        {dir.File("missing.sqlite"), "there is no file"},
        {store, "the store itself"},
    };
    // Taken after all the input files exist, so that any later difference comes from the restore
    // commands themselves.
    const int before = Files();
    for (const Case& c : cases) {
        // Empties the previous case's message; without this, a reason printed for an earlier file
        // could satisfy the check for a later one.
        err.str("");
        // A refusal is status 2, and it must come before the store is touched: the balance is
        // still 345 and the folder holds as many files as before.
        EXPECT_EQ(app::RestoreCommand(store, c.file, out, err), 2) << c.file;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        EXPECT_EQ(Coins(), 345) << c.file;
        EXPECT_EQ(Files(), before) << "nothing moved aside for " << c.file;
    }
}

TEST_F(StoreTool, RestorePutsTheFileInPlaceAndKeepsTheStoreAside) {
    const std::string saved = dir.File("saved.sqlite");
    ASSERT_EQ(app::BackupCommand(store, saved, out, err), 0) << err.str();
    // Makes the store differ from its backup: 345 is now only in the saved file and 1 only in the
    // store. After the restore, those two numbers tell which file ended up where.
    Prefs::Open(store)->SetInt("COINS", 1);

    ASSERT_EQ(app::RestoreCommand(store, saved, out, err), 0) << err.str();
    EXPECT_EQ(Coins(), 345);
    std::string aside;
    // The end of the kept file's name isn't fixed here, so the folder is searched by prefix; rfind
    // with position 0 matches only at the start of the name. The -wal and -shm companions share
    // that prefix and are passed over, since the database itself is what gets opened below.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.sqlite.before-restore-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            aside = e.path().string();
    // Stops the test here if nothing was kept, rather than opening a store at an empty path.
    ASSERT_NE(aside, "");
    EXPECT_EQ(Prefs::Open(aside)->GetInt("COINS", -1), 1) << "the store as it was is kept";
    EXPECT_TRUE(fs::exists(saved)) << "the restored file stays where it was";
}

// A restore takes only what the game itself would have written, reads it as it stands (nothing
// created beside it) and says what to do with a file whose journal still holds writes.
TEST_F(StoreTool, RestoreTakesOnlyTheGamesOwnTableAndReadsTheFileAsItStands) {
    // Writes through SQLite directly because these cases need tables and journal states that Prefs
    // would not produce. sqlite3_open creates the file if it is missing, and the connection is
    // closed before the restore looks at it.
    auto sql = [](const std::string& path, const char* statements) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << path;
        sqlite3_close(db);
    };
    const std::string noKey = dir.File("nokey.sqlite");
    // Has the three right column names but neither the primary key nor the NOT NULL rules of the
    // table made for `hot` below. Matching names are not enough: the definition counts too.
    sql(noKey, "CREATE TABLE prefs(key TEXT, type INTEGER, value); INSERT INTO prefs VALUES('COINS', 0, 9)");
    const std::string empty = dir.File("empty.sqlite");
    // Creating and dropping a table makes SQLite write a real database with nothing in it. Opening
    // alone would leave a file of zero bytes, which is a different case.
    sql(empty, "CREATE TABLE t(x); DROP TABLE t");
    // A game's store copied while the game was writing: its latest writes only in the -wal.
    const std::string hot = dir.File("hot.sqlite");
    {
        // The connection stays open during both copies because closing the last one would fold the
        // -wal into the database and delete it. With automatic checkpoints off as well, the
        // inserted row stays in the -wal, and the copy is given the matching name so that SQLite
        // would pair the two.
        sqlite3* db = nullptr;
        sqlite3_open(dir.File("live.sqlite").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE prefs(key TEXT PRIMARY KEY "
                     "NOT NULL, type INTEGER NOT NULL, value); INSERT INTO prefs VALUES('COINS', 0, 9)",
                     nullptr, nullptr, nullptr);
        fs::copy_file(dir.File("live.sqlite"), hot);
        fs::copy_file(dir.File("live.sqlite-wal"), hot + "-wal");
        sqlite3_close(db);
    }
    struct Case {
        std::string file, reason;
    };
    const Case cases[] = {
        {noKey, "not a Tankful store"},
        {empty, "it has no prefs table"},
        {hot, "has a hot journal; open it once with the game that wrote it"},
    };
    // Here too each refusal has to give its own reason and leave the balance at 345, so a restore
    // can't half succeed before it notices the problem.
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(app::RestoreCommand(store, c.file, out, err), 2) << c.file;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        EXPECT_EQ(Coins(), 345) << c.file;
    }
    EXPECT_FALSE(fs::exists(noKey + "-shm"));

    // A game's own store in its journal mode (WAL), as a player copies it: restored, and the
    // file is left exactly as it was, with nothing beside it.
    const std::string copy = dir.File("copy.sqlite");
    {
        // The inner block closes the store before it is copied back. Closing folds the journal
        // into the main file, which then carries the 12 by itself.
        auto p = Prefs::Open(copy);
        p->SetInt("COINS", 12);
    }
    // A precondition of the comparison below: with a -wal still there, the file would be the hot
    // case again and be refused.
    ASSERT_FALSE(fs::exists(copy + "-wal"));
    // Kept as the whole content of the file, so that even a changed header byte would show after
    // the restore.
    const std::string before = tk_test::ReadFileText(copy);
    ASSERT_EQ(app::RestoreCommand(store, copy, out, err), 0) << err.str();
    EXPECT_EQ(Coins(), 12);
    EXPECT_EQ(tk_test::ReadFileText(copy), before);
    for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(copy + side)) << side;
}

// `backup` and `prefs export` read a store in a read-only folder as `prefs dump` does, and a
// backup makes the folders its file is to go in.
TEST_F(StoreTool, BackupAndExportWorkOnAStoreInAReadOnlyFolder) {
    const fs::path root = dir.path();
    // The body reports trouble by returning text, and an empty string means that all steps passed.
    // It has to run without root's rights, because root can write into a folder whatever its
    // permission bits say and the test would then prove nothing.
    const std::string problem = tk_test::AsOrdinaryUser(root, [&]() -> std::string {
        const fs::path folder = root / "store";
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        Prefs::Open(path)->SetInt("COINS", 66);
        // Read and execute let the owner list and enter the folder but not create files in it, so
        // SQLite can't put a -wal, -shm or journal beside the store. This has to follow the line
        // that creates the store.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        std::ostringstream o, e;
        const std::string copy = (root / "kept" / "in" / "copy.sqlite").string();
        if (app::BackupCommand(path, copy, o, e) != 0) return "backup: " + e.str();
        if (Prefs::OpenReadOnly(copy)->GetInt("COINS", 0) != 66) return "the backup reads wrong";
        const std::string json = (root / "all.json").string();
        if (app::PrefsExport(path, json, o, e) != 0) return "export: " + e.str();
        // Looks for the fields in this exact order and spacing, so a change in the layout of the
        // export shows up here as well as a wrong value.
        if (tk_test::ReadFileText(json).find("\"COINS\", \"type\": \"int\", \"value\": 66") == std::string::npos)
            return "the export lacks the balance";
        // Write permission is given back so that the folder's contents can be deleted again.
        fs::permissions(folder, fs::perms::owner_all);
        for (const auto& f : fs::directory_iterator(folder))
            if (f.path().filename() != "prefs.sqlite") return "left beside the store: " + f.path().string();
        return "";
    });
    EXPECT_EQ(problem, "");
}

TEST_F(StoreTool, BackupNeverReplacesAFile) {
    const std::string taken = dir.File("taken.txt");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the backup is tried. The exact comparison below also catches an append.
    std::ofstream(taken) << "mine";
    EXPECT_EQ(app::BackupCommand(store, taken, out, err), 2);
    EXPECT_EQ(tk_test::ReadFileText(taken), "mine");
}

TEST_F(StoreTool, ExportThenImportBringsBackEveryTypeToTheBit) {
    // Each value is a way for text to lose a float: 0.1 has no exact binary form, the third
    // carries rounding error from its arithmetic, and the limits test the smallest and largest
    // exponents. Negative zero can lose its sign, and JSON has no number for the infinities or
    // NaN.
    const float floats[] = {0.1f,
                            -0.0f,
                            0.95f - 0.05f * 3,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // Covers what JSON must escape (tabs, line breaks, quotes, backslashes), multi-byte
    // characters, bytes that are not valid UTF-8 and a NUL in the middle. The last one needs its
    // length of 10, since a plain literal would end at "nul".
    const std::string strings[] = {"", "tab\there", "two\nlines", "say \"hi\"\\ back", "Rïff 🐠", "\xff\xfe not UTF-8",
                                   std::string("nul\0inside", 10)};
    {
        auto p = Prefs::Open(store);
        p->SetInt("IMIN", std::numeric_limits<int32_t>::min());
        p->SetInt("IMAX", std::numeric_limits<int32_t>::max());
        for (size_t i = 0; i < std::size(floats); ++i) p->SetFloat(Numbered('F', i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i) p->SetString(Numbered('S', i), strings[i]);
        p->SetString("key with\ttab \"and quotes\"", "v");
    }
    const std::string json = dir.File("all.json");
    ASSERT_EQ(app::PrefsExport(store, json, out, err), 0) << err.str();

    const std::string fresh = dir.File("fresh.sqlite");
    Prefs::Open(fresh)->SetInt("STALE", 1);  // replaced: the import is the whole saved state
    ASSERT_EQ(app::PrefsImport(fresh, json, out, err), 0) << err.str();

    // Both stores are opened after the commands have finished, so the comparison is between the
    // two files as saved.
    auto a = Prefs::Open(store);
    auto b = Prefs::Open(fresh);
    EXPECT_FALSE(b->Has("STALE"));
    // Equal sizes rule out extra or lost keys, which the value checks alone would not. Each store
    // should hold 21: two from SetUp, two integer limits, nine floats, seven strings and the key
    // with the tab.
    ASSERT_EQ(a->All().size(), b->All().size());
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The default of 42 is not among the test values and is not NaN, so a missing key fails in
        // either branch.
        const float got = b->GetFloat(Numbered('F', i), 42);
        // NaN is not equal to itself, so only its being NaN is checked; all the other floats must
        // match bit for bit.
        if (std::isnan(floats[i])) EXPECT_TRUE(std::isnan(got));
        else EXPECT_EQ(Bits(got), Bits(floats[i])) << "F" << i << " = " << floats[i];
    }
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(b->GetString(Numbered('S', i), "?"), strings[i]);
    EXPECT_EQ(b->GetInt("IMIN", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(b->GetInt("IMAX", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(b->GetString("key with\ttab \"and quotes\""), "v");
    EXPECT_EQ(b->GetInt("COINS", 0), 345);
    // The store as it was before the import is kept as a backup.
    ASSERT_EQ(engine::ListBackups(fresh).size(), 1u);
    // The backup must hold the state from before the import, so the key that vanished from the
    // store is still found there.
    EXPECT_EQ(Prefs::Open(engine::ListBackups(fresh)[0].path)->GetInt("STALE", 0), 1);
}

// One broken file and the complaint it must cause. `name` becomes part of the test's name.
struct MalformedCase {
    const char* name;
    // A std::string because one case has a NUL inside it and another is built at run time; a char
    // pointer would cut the first short.
    std::string text;
    int line;
    const char* reason;
};

class MalformedImport : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedImport, NamesTheLineAndWritesNothing) {
    const MalformedCase& c = GetParam();
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    Prefs::Open(store)->SetInt("COINS", 345);
    const std::string json = dir.File("in.json");
    std::ofstream(json) << c.text;
    std::ostringstream out, err;
    EXPECT_EQ(app::PrefsImport(store, json, out, err), 2);
    EXPECT_NE(err.str().find("line " + std::to_string(c.line) + ":"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was written"), std::string::npos);
    auto p = Prefs::Open(store);
    EXPECT_EQ(p->All().size(), 1u);
    EXPECT_EQ(p->GetInt("COINS", 0), 345);
    EXPECT_FALSE(fs::exists(engine::BackupFolder(store))) << "not even a backup is taken";
}

// The good entry on line 3 comes first everywhere, so a half-done import would show.
#define HEAD "{\n  \"tankful-prefs\": 1,\n  \"keys\": [\n    {\"key\": \"A\", \"type\": \"int\", \"value\": 1},\n"
const MalformedCase kMalformed[] = {
    {"BrokenJson", HEAD "    {\"key\": \"B\" \"type\": \"int\", \"value\": 2}\n  ]\n}\n", 5, "not valid JSON"},
    {"CutShort", HEAD "    {\"key\": \"B\", \"type\"", 5, "not valid JSON"},
    {"FractionForInt", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 1.5}\n  ]\n}\n", 5, "whole number"},
    {"IntOutOfRange", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2147483648}\n  ]\n}\n", 5, "whole number"},
    {"UnknownType", HEAD "    {\"key\": \"B\", \"type\": \"double\", \"value\": 1}\n  ]\n}\n", 5, "int, float or string"},
    {"NoValue", HEAD "    {\"key\": \"B\", \"type\": \"string\"}\n  ]\n}\n", 5, "no \"value\""},
    {"StringForFloat", HEAD "    {\"key\": \"B\", \"type\": \"float\", \"value\": \"0.5\"}\n  ]\n}\n", 5, "must be a number"},
    {"FloatTooLarge", HEAD "    {\"key\": \"B\", \"type\": \"float\", \"value\": 1e39}\n  ]\n}\n", 5, "too large"},
    {"DuplicateKey", HEAD "    {\"key\": \"A\", \"type\": \"int\", \"value\": 2}\n  ]\n}\n", 5, "appears twice"},
    {"EntryOnLaterLine", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2},\n\n    {\"key\": \"C\",\n \"type\": \"x\", \"value\": 1}\n  ]\n}\n",
     7, "int, float or string"},
    {"WholeNumberBeyond64Bits", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 18446744073709551615}\n  ]\n}\n", 5,
     "outside the range of a 64-bit whole number"},
    {"NumberBeyondADouble", HEAD "    {\"key\": \"B\", \"type\": \"float\", \"value\": 1e999}\n  ]\n}\n", 5, "is too large"},
    {"MemberTwiceInAnEntry", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2, \"value\": 3}\n  ]\n}\n", 5,
     "appears twice in one object"},
    {"SecondKeysList", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2}\n  ],\n  \"keys\": []\n}\n", 7,
     "\"keys\" appears twice"},
    {"NulAfterTheDocument", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2}\n  ]\n}\n\0{\"more\": 1}"s, 8,
     "after the end of the document"},
    {"GarbageAfterTheDocument", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": 2}\n  ]\n}\n\nand more", 9,
     "after the end of the document"},
    {"NestedTooDeep", HEAD "    {\"key\": \"B\", \"type\": \"int\", \"value\": " + std::string(5000, '[') + "\n", 5,
     "nested deeper"},
    {"NotAnExport", "{\"keys\": []}\n", 1, "not a Tankful export"},
    {"Empty", "", 1, "not valid JSON"},
};
#undef HEAD

// Names each test after its case instead of its index, so a failure reads as CutShort, for
// example. GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, MalformedImport, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreToolBinary, BackupAndRestoreFromTheCommandLine) {
    // Every call of `run` adds the same --prefs path, so these separate processes share nothing
    // but the store on disk.
    const tk_test::StoreRun run;
    const tk_test::TempDir& dir = run.dir;
    ASSERT_EQ(run({"prefs", "set", "COINS", "int", "77"}).status, 0);
    auto backup = run({"backup", dir.File("copy.sqlite")});
    ASSERT_EQ(backup.status, 0) << backup.err;
    // Changes the balance after the backup, so that the 77 read at the end can only have come from
    // the restored file.
    ASSERT_EQ(run({"prefs", "set", "COINS", "int", "1"}).status, 0);
    auto restore = run({"restore", dir.File("copy.sqlite")});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.out.find("before-restore"), std::string::npos) << restore.out;
    EXPECT_EQ(run({"prefs", "get", "COINS"}).out, "77\n");
    // Leaving out the file argument is an error with status 2, for both commands.
    EXPECT_EQ(run({"restore"}).status, 2);
    EXPECT_EQ(run({"prefs", "export"}).status, 2);
}

// The whole road: the game backs the store up at start-up; the store is damaged; the next start
// brings the backup back and the home screen says so, once.
TEST(StoreToolBinary, ADamagedStoreIsRestoredAtStartUpAndHomeSaysSo) {
    const tk_test::StoreRun run;
    const tk_test::TempDir& dir = run.dir;
    const std::string& store = run.store;
    ASSERT_EQ(run({"prefs", "set", "COINS", "int", "555"}).status, 0);
    // A player past the first visit's ad choice, which would cover the home screen.
    ASSERT_EQ(run({"prefs", "set", "ADSETTINGFIRST", "int", "1"}).status, 0);
    // The first run only has to start and quit, because the backup is taken at start-up; the count
    // of one below confirms it before the store is ruined.
    tk_test::WriteFile(dir.File("first.script"), "wait 0.5\nquit\n");
    auto first = run({"--headless", "--script", dir.File("first.script")});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(engine::ListBackups(store).size(), 1u) << first.err;

    // The 555 is now only in the backup, so reading it at the end proves where the store came
    // from.
    tk_test::WriteFile(store, "this is what a failing disk left behind");
    // Checks both halves of "once": the notice appears and a tap hides it, then Home is loaded
    // again and it must stay hidden.
    tk_test::WriteFile(dir.File("second.script"),
                       "wait 3.5\nexpect-visible RestoredNotice\ntap-object RestoredNotice\n"
                       "expect-hidden RestoredNotice\nscene Home\nwait 1\nexpect-hidden RestoredNotice\nquit\n");
    auto second = run({"--headless", "--script", dir.File("second.script")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("and restored the backup of"), std::string::npos) << second.err;
    EXPECT_EQ(run({"prefs", "get", "COINS"}).out, "555\n");
}

// With the store and every backup damaged, the game starts a fresh aquarium and the home screen
// says so and where the damaged files are; what killed copies left behind is removed at start,
// and nothing else is.
TEST(StoreToolBinary, EveryBackupDamagedStartsAFreshAquariumAndSaysWhereTheFilesAre) {
    const tk_test::StoreRun run;
    const tk_test::TempDir& dir = run.dir;
    // Set for the same reason as in the test above: the ad choice would cover the notice.
    ASSERT_EQ(run({"prefs", "set", "ADSETTINGFIRST", "int", "1"}).status, 0);
    tk_test::WriteFile(dir.File("first.script"), "wait 0.5\nquit\n");
    ASSERT_EQ(run({"--headless", "--script", dir.File("first.script")}).status, 0);
    // Listed while the backup is still good, to get the path of the file to damage next.
    const auto backups = engine::ListBackups(run.store);
    ASSERT_EQ(backups.size(), 1u);
    // Starts with SQLite's signature words but has a line break where the NUL belongs, so the
    // backup can't be opened as a database.
    tk_test::WriteFile(backups[0].path, "SQLite format 3\nbut nothing more");
    tk_test::WriteFile(run.store, "this is what a failing disk left behind");
    const std::string backupFolder = engine::BackupFolder(run.store);
    // These follow the pattern of temporary copies: the store's or a backup's name, then ".tmp-"
    // and six digits, possibly twice and with a journal ending.
    const std::vector<std::string> leftovers = {dir.File("prefs.sqlite.tmp-123456"),
                                                dir.File("prefs.sqlite.tmp-123456.tmp-000042-journal"),
                                                backupFolder + "/prefs-20261224T071300Z.sqlite.tmp-654321"};
    // Near misses that must survive: a word instead of digits, another file's name, and a name in
    // the backup folder that is no backup's.
    const std::vector<std::string> kept = {dir.File("prefs.sqlite.tmp-notes"), dir.File("other.sqlite.tmp-111111"),
                                           backupFolder + "/mine.tmp-1"};
    // Written after the first run and before the second, so it is the second start that has to
    // sort them.
    for (const auto& f : leftovers) tk_test::WriteFile(f, "x");
    for (const auto& f : kept) tk_test::WriteFile(f, "x");

    tk_test::WriteFile(dir.File("second.script"),
                       "wait 3.5\nexpect-visible RestoredNotice\n"
                       "expect-text RestoredNoticeText Your aquarium and its backups could not be read, so a fresh one "
                       "was started. The damaged files are in " + dir.path() + ".\nquit\n");
    const auto second = run({"--headless", "--script", dir.File("second.script")});
    ASSERT_EQ(second.status, 0) << second.err;
    for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}
