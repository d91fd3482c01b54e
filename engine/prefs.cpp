/*
 * Keeps typed key/value settings in one SQLite table and mirrors them in a map in memory. Opening
 * checks the file and loads its rows into the map, which answers the getters; a file that is not a
 * readable store is moved aside and replaced by a backup or an empty store. Writes go to the file
 * first and reach the map only once SQLite has accepted them, so the two stay in step. Batches
 * nest: the outermost is a transaction, inner ones are savepoints, and a stack of old values lets
 * the map follow a rollback. Batches must end innermost first, and a store opened read-only takes
 * neither writes nor batches.
 */
#include "engine/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.h"
#include "engine/prefs_backup.h"
#include "engine/files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Values of the "type" column. Fixed: they are part of the file format.
int TypeCode(Prefs::Type t) {
    switch (t) {
        case Prefs::Type::Int: return 0;
        case Prefs::Type::Float: return 1;
        case Prefs::Type::String: return 2;
    }
    // Reached only by a value outside the enum. No enumerator has this code, so a row that carried
    // it would match no branch in Load.
    return -1;
}

// A prepared statement that finalizes itself.
class Stmt {
public:
    Stmt() = default;
    ~Stmt() { Reset(); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void Reset() {
        if (s_) sqlite3_finalize(s_);
        s_ = nullptr;
    }
    // SQLite writes the new handle straight through this pointer and an old one is not finalized,
    // so the Stmt must be empty here. Close resets the long-lived statements before TryOpen
    // prepares them again.
    sqlite3_stmt** Out() { return &s_; }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Text for an SQLite failure: SQLite's own message, plus the operating system's reason when
// the failure came from the file system.
std::string Describe(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Extended result codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and
    // 266 & 0xff gives 10, SQLITE_IOERR. Comparing rc itself would miss such variants.
    int primary = rc & 0xff;
    if (db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
               primary == SQLITE_READONLY || primary == SQLITE_PERM)) {
        int e = sqlite3_system_errno(db);
        if (e != 0) msg += std::string(" (") + std::strerror(e) + ")";
    }
    return msg;
}

// True only for results that speak about the file's content. Open answers these by moving the file
// aside, so a passing trouble such as a lock or a full disk must not be counted here.
bool IsNotAStore(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Thrown inside Open when the file turns out not to be a readable store.
struct NotAStore {
    std::string reason;
};

// Local time to the second, without colons, for use in a file name. Two calls within one second
// give the same text, which is why MoveAside looks for a free name.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H%M%S", &tm);
    return buf;
}

// Looks at the name itself without following a symbolic link, so a dangling link counts as present
// and its name is not taken for free. A lookup that fails counts as absent.
bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Why the operating system will not let us use path as a store, if it can tell; else "".
// SQLite needs to read and write the file and to create its journal files beside it.
std::string AccessProblem(const std::string& path) {
    const bool exists = Exists(path);
    if (exists && access(path.c_str(), R_OK | W_OK) != 0) return std::strerror(errno);
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent part; its folder is the current one.
    if (parent.empty()) parent = ".";
    // Creating an entry in a folder takes both write and search permission on it, so a writable
    // file in a locked folder is still reported as a problem.
    if (access(parent.c_str(), W_OK | X_OK) != 0)
        return std::string(exists ? "cannot create the store's journal files" : "cannot create a file") +
               " in the folder " + parent.string() + ": " + std::strerror(errno);
    return "";
}

// A file that SQLite would not even recognise; checked before SQLite opens it, so that SQLite
// never acts on it (it deletes the -wal beside a file shorter than one page, for example).
std::optional<std::string> NotSqliteHeader(const std::string& path) {
    std::error_code ec;
    // No result means "no objection", not "this is a store". A path that does not exist yet ends
    // here too, so that SQLite can create the file.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return std::nullopt;  // an empty file is an empty database
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;  // SQLite reports why
    char head[16] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    // 512 bytes is the smallest page SQLite uses, so a 300-byte file is refused even when its
    // first 16 bytes are right. The final zero byte of the header is part of the comparison.
    if (got < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0 || size < 512)
        return "not an SQLite database file";
    return std::nullopt;
}

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

// Moves path (and SQLite's side files, which belong to it) to a free dated name beside it.
// Never replaces an existing file. Returns the new name of the main file.
std::string MoveAside(const std::string& path, const std::string& reason) {
    const std::string base = path + ".corrupt-" + LocalStamp();
    std::string target = base;
    // A name is free only if its side-file names are free as well, because the loop below renames
    // those to the same stem and rename would replace what is there.
    auto taken = [](const std::string& t) {
        if (Exists(t)) return true;
        for (const char* side : kSideFiles)
            if (Exists(t + side)) return true;
        return false;
    };
    // The first clash gives the suffix "-1", the next "-2". A second move within the same second,
    // as when a restored backup is refused too, gets its own name this way.
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec)
        throw PrefsError("Prefs: " + path + " is not a readable store (" + reason +
                         ") and could not be moved aside to " + target + ": " + ec.message());
    for (const char* side : kSideFiles) {
        if (!Exists(path + side)) continue;
        fs::rename(path + side, target + side, ec);
        // A journal left at the old name would be applied to the new, empty store.
        if (ec)
            throw PrefsError("Prefs: " + path + " was moved aside to " + target +
                             " but its journal " + path + side + " could not be moved: " +
                             ec.message());
    }
    return target;
}

}  // namespace

// The state behind Prefs. While a batch is open, undo has one entry per live Batch, and mem
// already shows the batch's writes. The path is set by Open or OpenReadOnly before anything here
// runs.
struct Prefs::Impl {
    std::string path;
    sqlite3* db = nullptr;
    Stmt upsert, del, begin, commit, rollback, savepoint, release, rollbackTo;
    std::unordered_map<std::string, Value> mem;
    // Keys present in the file whose value does not match their type (NULL, a blob): they read
    // as absent, but a loader can tell them from a key never written.
    std::unordered_set<std::string> unreadable;
    // One entry per live Batch, outermost first: for each key written while that level was the
    // innermost, its value before the first such write (nullopt: it was absent).
    std::vector<std::unordered_map<std::string, std::optional<Value>>> undo;
    // A write inside the current batch failed; the transaction was rolled back as a whole.
    bool failed = false;
    std::string restoredFrom;  // the backup that replaced a damaged file at Open
    Recovery recovered = Recovery::None;
    std::string recoveredFile;
    uint64_t commits = 0;
    bool readOnly = false;  // opened by OpenReadOnly: no statement that writes is prepared
    bool opening = false;  // inside TryOpen: failures get a diagnosis of the file's permissions

    ~Impl() { Close(); }

    // Statements are finalized before the connection they belong to. Only the connection is
    // dropped: mem and unreadable stay, so a caller that opens again has to clear them itself.
    // Calling it twice is harmless, since each handle is nulled.
    void Close() {
        for (Stmt* s : {&upsert, &del, &begin, &commit, &rollback, &savepoint, &release, &rollbackTo})
            s->Reset();
        if (db) sqlite3_close_v2(db);  // rolls back an open transaction
        db = nullptr;
    }

    // Turns a result code into a PrefsError. During TryOpen, a code that can stem from permissions
    // is first checked against the file and folder; if that finds nothing, the general message is
    // used.
    [[noreturn]] void Fail(const std::string& what, int rc) const {
        std::string why = Describe(db, rc);
        const int primary = rc & 0xff;
        if (opening && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                        primary == SQLITE_PERM || primary == SQLITE_IOERR)) {
            // SQLite's own text ("attempt to write a readonly database") hides the cause.
            std::string access = AccessProblem(path);
            if (!access.empty())
                throw PrefsError("Prefs: cannot open " + path + ": " + access + " (SQLite says: " +
                                 (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")");
        }
        throw PrefsError("Prefs: " + what + " " + path + ": " + why);
    }

    // Runs one statement of Open that reads or sets up the file; classifies its failure.
    void OpenStep(const char* sql, const std::string& what) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        // The text from exec is released unread, since Describe takes the message from the
        // connection. Freeing null is allowed, so success needs no branch.
        sqlite3_free(err);
        if (rc == SQLITE_OK) return;
        if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
        Fail(what, rc);
    }

    void Prepare(Stmt& s, const char* sql) {
        // The persistent flag tells SQLite that the statement will be kept for long. Some callers
        // use this for one-off queries too, where the local Stmt finalizes it at the end of its
        // scope.
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, s.Out(), nullptr);
        if (rc != SQLITE_OK) {
            if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
            Fail("cannot prepare the store", rc);
        }
    }

    // Opens the file, checks that it is a store, sets it up and loads it. Throws NotAStore for a
    // file that is not a readable store and PrefsError for one that cannot be opened or written.
    void TryOpen() {
        opening = true;
        // Clears the flag on each way out, exceptions included. Otherwise a later failure, such as
        // a batch that cannot start, would still be examined as a problem with opening.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{opening};
        // SQLite's own locking of the connection is switched off, so a Prefs may be used by only
        // one thread at a time. On failure db is usually still a handle, which Fail reads for its
        // message and Close releases.
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) Fail("cannot open", rc);
        sqlite3_extended_result_codes(db, 1);
        // A read-write open of a write-protected file can succeed by falling back to read-only, so
        // a good result above does not prove that the file can be written.
        if (sqlite3_db_readonly(db, "main") == 1)
            throw PrefsError("Prefs: cannot open " + path +
                             " for writing: the file is read-only (check its permissions)");
        // Waits up to one second for another connection's lock before a call gives up as busy.
        sqlite3_busy_timeout(db, 1000);

        // Is this a store? Check the whole file (reading the schema fails at once on a file that
        // is not SQLite at all), then look for our table.
        {
            Stmt check;
            Prepare(check, "PRAGMA integrity_check");
            rc = sqlite3_step(check.get());
            // A sound file yields the single row "ok"; otherwise the rows describe damage, and the
            // first one is enough for the reason given in the log.
            if (rc == SQLITE_ROW) {
                const char* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                std::string result = first ? first : "";
                if (result != "ok") throw NotAStore{"integrity check failed: " + result};
            } else {
                if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
                Fail("cannot read", rc);
            }
        }
        {
            Stmt info;
            // A table that does not exist gives no rows rather than an error, so an empty list
            // means "no prefs table". The order by cid makes the comparison below depend on the
            // column order.
            Prepare(info, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
            std::vector<std::string> cols;
            while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
                cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
            if (rc != SQLITE_DONE) {
                if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
                Fail("cannot read", rc);
            }
            if (cols.empty()) {
                Stmt others;
                // Tells a new, empty database from one that belongs to something else. Names
                // starting with "sqlite_" are SQLite's own; the underscore is escaped because a
                // bare one matches any character and would also hide a table called "sqliteXdata".
                Prepare(others, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
                rc = sqlite3_step(others.get());
                if (rc != SQLITE_ROW) Fail("cannot read", rc);
                if (sqlite3_column_int(others.get(), 0) != 0)
                    throw NotAStore{"an SQLite database without a prefs table"};
            } else if (cols != std::vector<std::string>{"key", "type", "value"}) {
                throw NotAStore{"its prefs table has other columns"};
            }
        }

        {
            Stmt mode;
            Prepare(mode, "PRAGMA journal_mode=WAL");
            rc = sqlite3_step(mode.get());
            if (rc != SQLITE_ROW) {
                if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
                Fail("cannot use a write-ahead log for", rc);
            }
            std::string got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            if (got != "wal")
                throw PrefsError("Prefs: cannot use a write-ahead log for " + path +
                                 " (journal mode stays \"" + got +
                                 "\"; is the folder writable?)");
        }
        // With a write-ahead log, FULL syncs the log at each commit. The commit count relies on
        // this: a counted commit is meant to survive a power cut.
        OpenStep("PRAGMA synchronous=FULL", "cannot set up");
        // The value column has no declared type, so SQLite keeps the storage class it is given.
        // Load depends on that to check the value against the type code. The column also admits
        // NULL, which is how a NaN is stored.
        OpenStep(
            "CREATE TABLE IF NOT EXISTS prefs("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
            "cannot write to");
        // Prove that the file can be written now rather than at the first write of the game.
        OpenStep("BEGIN IMMEDIATE; COMMIT", "cannot write to");

        // Runs after the table is sure to exist, which its query needs, and before the writing
        // statements are prepared.
        Load();

        Prepare(upsert, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
        Prepare(del, "DELETE FROM prefs WHERE key = ?1");
        Prepare(begin, "BEGIN IMMEDIATE");
        Prepare(commit, "COMMIT");
        Prepare(rollback, "ROLLBACK");
        // Nested levels share this one name. RELEASE and ROLLBACK TO act on the newest savepoint
        // with the name, so they hit the right level only when batches end innermost first.
        Prepare(savepoint, "SAVEPOINT batch");
        Prepare(release, "RELEASE batch");
        Prepare(rollbackTo, "ROLLBACK TO batch");
    }

    // Opens for reading only (never creates, never writes, never moves). A WAL store needs its
    // shared-memory file; where it cannot be made (a read-only folder) no game can be writing
    // either, so the file is read as it stands.
    void TryOpenReadOnly() {
        readOnly = true;
        int rc = SQLITE_OK;
        // The second mode tells SQLite that the file cannot change, so it takes no locks and needs
        // no shared-memory file. It is tried only after the plain read-only mode could not be
        // used.
        for (const char* mode : {"ro", "ro&immutable=1"}) {
            // Drops the connection left by the first attempt; its check statement was finalized
            // when that pass of the loop ended.
            if (db) sqlite3_close_v2(db), db = nullptr;
            std::string uri = "file:" + SqliteUriPath(path) + "?mode=" + mode;
            rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) continue;
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 1000);
            Stmt check;
            rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, check.Out(), nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
            if (rc == SQLITE_ROW) {
                const char* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                std::string result = first ? first : "";
                if (result != "ok") throw NotAStore{"integrity check failed: " + result};
                break;
            }
            if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
            const int primary = rc & 0xff;
            // Only failures that point to the missing shared-memory file lead to the second mode.
            // Others, such as busy, stop here: a locked file is in use, and reading it as
            // unchanging could give torn data.
            if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) break;
        }
        if (rc != SQLITE_ROW) Fail("cannot read", rc);
        Stmt info;
        Prepare(info, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
        std::vector<std::string> cols;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
            cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
        if (rc != SQLITE_DONE) Fail("cannot read", rc);
        if (cols.empty()) return;  // an empty database is an empty store
        if (cols != std::vector<std::string>{"key", "type", "value"}) throw NotAStore{"its prefs table has other columns"};
        Load();
    }

    // Fills mem and unreadable from the table. It adds to what they hold, and a damaged page can
    // stop it halfway, so a caller that goes on after a failure must clear both first.
    void Load() {
        Stmt sel;
        Prepare(sel, "SELECT key, type, value FROM prefs");
        int rc;
        while ((rc = sqlite3_step(sel.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = sel.get();
            std::string key;
            // Read as bytes with an explicit length, so a key containing a zero byte is kept
            // whole. A null pointer leaves the key empty.
            if (const void* k = sqlite3_column_blob(s, 0))
                key.assign(static_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            const int code = sqlite3_column_int(s, 1);
            const int storage = sqlite3_column_type(s, 2);
            Value v{};
            bool ok = false;
            if (code == TypeCode(Type::Int) && storage == SQLITE_INTEGER) {
                v.type = Type::Int;
                sqlite3_int64 n = sqlite3_column_int64(s, 2);
                // SQLite integers have 64 bits. A stored 3000000000 is above 2147483647, so ok
                // stays false and the key ends up in unreadable instead of wrapping to a negative
                // number.
                ok = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
                v.i = static_cast<int32_t>(n);
            } else if (code == TypeCode(Type::Float) &&
                       (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
                v.type = Type::Float;
                // SQLite stores a NaN as NULL.
                v.f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(s, 2));
                ok = true;
            } else if (code == TypeCode(Type::String) && storage == SQLITE_TEXT) {
                v.type = Type::String;
                if (const unsigned char* p = sqlite3_column_text(s, 2))
                    v.s.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, 2)));
                ok = true;
            }
            if (ok) {
                mem[std::move(key)] = std::move(v);
                continue;
            }
            // The row stays in the file; only memory goes without it. HoldsUnreadable reports the
            // key until a write to it succeeds.
            unreadable.insert(key);
            Log::Line("Prefs: ignoring key \"" + key + "\" in " + path +
                          ": its stored value does not match its type");
        }
        if (rc != SQLITE_DONE) {
            if (IsNotAStore(rc)) throw NotAStore{Describe(db, rc)};
            Fail("cannot read", rc);
        }
    }

    // Runs a prepared statement to its end; returns SQLite's result (SQLITE_DONE on success).
    int Run(Stmt& s) {
        int rc = sqlite3_step(s.get());
        sqlite3_reset(s.get());
        sqlite3_clear_bindings(s.get());
        return rc;
    }

    // Puts the old values of one level back into the map; a key that was absent before is erased.
    // The level is emptied, so restoring it a second time changes nothing.
    static void Restore(std::unordered_map<std::string, Value>& mem,
                        std::unordered_map<std::string, std::optional<Value>>& level) {
        for (auto& [key, old] : level) {
            if (old)
                mem[key] = std::move(*old);
            else
                mem.erase(key);
        }
        level.clear();
    }

    // A write inside a batch failed: roll back the whole transaction, file and memory.
    void AbortAll() {
        // SQLite ends the transaction by itself on some errors, a full disk for example.
        // Autocommit is then on again, and a ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db)) {
            int rc = Run(rollback);
            if (rc != SQLITE_DONE)
                Log::Line("Prefs: rolling back a failed batch of " + path + " failed: " + Describe(db, rc));
        }
        // Innermost first, so the oldest value wins. If k was 1, the outer batch wrote 2 and the
        // inner one 3, the levels hold 1 and 2; going inwards out sets k to 2 and then to 1. The
        // other order would leave 2.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) Restore(mem, *it);
        // The levels stay on the stack, emptied, because each live Batch still pops one. The flag
        // refuses further writes until then; without it they would be saved one by one outside any
        // transaction.
        failed = true;
    }

    void PopLevel() {
        undo.pop_back();
        if (undo.empty()) failed = false;
    }
};

Prefs::Prefs() : impl_(std::make_unique<Impl>()) {}
// Batches must end before their Prefs does, since they hold a reference to it and use impl_ when
// they end.
Prefs::~Prefs() {
    if (impl_ && !impl_->undo.empty())
        Log::Line("Prefs: " + impl_->path + " closed inside a batch; the batch is rolled back");
}

// Opens or creates the store and recovers from a damaged one. The folder is checked beforehand,
// because SQLite would only say that it cannot open the file.
std::unique_ptr<Prefs> Prefs::Open(const std::string& path) {
    if (path.empty()) throw PrefsError("Prefs: no file name given for the store");
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw PrefsError("Prefs: cannot open " + path + ": it is a folder, not a file");
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        auto st = fs::status(parent, ec);
        if (st.type() == fs::file_type::not_found)
            throw PrefsError("Prefs: cannot open " + path + ": the folder " + parent.string() +
                             " does not exist");
        if (!ec && st.type() != fs::file_type::directory)
            throw PrefsError("Prefs: cannot open " + path + ": " + parent.string() +
                             " is not a folder");
    }

    std::unique_ptr<Prefs> p(new Prefs());
    Impl& im = *p->impl_;
    im.path = path;
    // Only NotAStore leads to recovery. A PrefsError, for instance over permissions or a lock,
    // passes through to the caller and leaves the file where it is.
    try {
        if (auto bad = NotSqliteHeader(path)) throw NotAStore{*bad};
        im.TryOpen();
    } catch (const NotAStore& bad) {
        // The connection is closed before the files are renamed, or it would go on using them
        // under their new names. Rows loaded before the damage was met are dropped, so they do not
        // mix with the replacement's.
        im.Close();
        im.mem.clear();
        im.unreadable.clear();
        const std::string aside = MoveAside(path, bad.reason);
        if (auto backup = RestoreNewestBackup(path)) {
            Log::Warning("Prefs: " + path + " is not a readable store (" + bad.reason + "); moved it to " +
                      aside + " and restored the backup of " + LocalDayAndTime(backup->taken) + " (" +
                      backup->path + ")");
            im.restoredFrom = backup->path;
            im.recovered = Recovery::FromBackup;
            im.recoveredFile = backup->path;
        } else {
            Log::Warning("Prefs: " + path + " is not a readable store (" + bad.reason + "); moved it to " +
                      aside + " and started with an empty store");
            im.recovered = Recovery::StartedFresh;
            im.recoveredFile = aside;
        }
        try {
            im.TryOpen();
        } catch (const NotAStore& again) {
            // An empty restoredFrom means that this was already the attempt at an empty store, so
            // there is nothing left to fall back on.
            if (im.restoredFrom.empty())
                throw PrefsError("Prefs: cannot create a new store at " + path + ": " + again.reason);
            // The copy passed its check but will not open as a store: start empty after all.
            im.Close();
            im.mem.clear();
            im.unreadable.clear();
            im.restoredFrom.clear();
            const std::string second = MoveAside(path, again.reason);
            im.recovered = Recovery::StartedFresh;
            // Names the file moved aside first, the one the player was using, not the refused copy
            // of the backup. That second name appears only in the log.
            im.recoveredFile = aside;
            Log::Line("Prefs: the restored backup at " + path + " is not a readable store either (" +
                      again.reason + "); moved it to " + second + " and started with an empty store");
            try {
                im.TryOpen();
            } catch (const NotAStore& last) {
                throw PrefsError("Prefs: cannot create a new store at " + path + ": " + last.reason);
            }
        }
    }
    return p;
}

// Unlike Open, this needs an existing file and turns NotAStore into an error instead of
// recovering. The statements that write are not prepared, so Write and Batch test readOnly before
// they touch any.
std::unique_ptr<Prefs> Prefs::OpenReadOnly(const std::string& path) {
    if (path.empty()) throw PrefsError("Prefs: no file name given for the store");
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw PrefsError("Prefs: cannot open " + path + ": it is a folder, not a file");
    if (!fs::exists(path, ec)) throw PrefsError("Prefs: there is no store at " + path);
    std::unique_ptr<Prefs> p(new Prefs());
    Impl& im = *p->impl_;
    im.path = path;
    try {
        if (auto bad = NotSqliteHeader(path)) throw NotAStore{*bad};
        im.TryOpenReadOnly();
    } catch (const NotAStore& bad) {
        throw PrefsError("Prefs: " + path + " is not a readable store (" + bad.reason + "); it was left as it is");
    }
    return p;
}

std::string Prefs::DefaultPath() {
    std::string error;
    const std::string dir = DataFolder(error);
    if (dir.empty()) throw PrefsError("Prefs: " + error);
    return (fs::path(dir) / "prefs.sqlite").string();
}

const std::string& Prefs::Path() const { return impl_->path; }

// A passive checkpoint moves what it can from the log into the main file without waiting for other
// connections. The result is ignored because commits are already in the log; whatever is left over
// can be moved later.
void Prefs::Flush() {
    if (impl_->db) sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}
const std::string& Prefs::RestoredFrom() const { return impl_->restoredFrom; }
void Prefs::ForgetRestoredFrom() {
    impl_->restoredFrom.clear();
    impl_->recovered = Recovery::None;
    impl_->recoveredFile.clear();
}
Prefs::Recovery Prefs::RecoveredHow() const { return impl_->recovered; }
const std::string& Prefs::RecoveredFile() const { return impl_->recoveredFile; }
// Lets a caller record a recovery made outside Open. For a backup, restoredFrom keeps what it held
// and is not set from the file given here.
void Prefs::NoteRecovery(Recovery how, const std::string& file) {
    impl_->recovered = how;
    impl_->recoveredFile = file;
    if (how != Recovery::FromBackup) impl_->restoredFrom.clear();
}

// There is no conversion between types: a key stored as Float 3 gives def here, not 3. Absent and
// unreadable keys give def as well. The other getters follow the same rule.
int32_t Prefs::GetInt(const std::string& key, int32_t def) const {
    auto it = impl_->mem.find(key);
    return it != impl_->mem.end() && it->second.type == Type::Int ? it->second.i : def;
}

float Prefs::GetFloat(const std::string& key, float def) const {
    auto it = impl_->mem.find(key);
    return it != impl_->mem.end() && it->second.type == Type::Float ? it->second.f : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
    auto it = impl_->mem.find(key);
    return it != impl_->mem.end() && it->second.type == Type::String ? it->second.s : def;
}

bool Prefs::Has(const std::string& key) const { return impl_->mem.count(key) != 0; }

bool Prefs::HoldsUnreadable(const std::string& key) const { return impl_->unreadable.count(key) != 0; }

std::optional<Prefs::Type> Prefs::TypeOf(const std::string& key) const {
    auto it = impl_->mem.find(key);
    if (it == impl_->mem.end()) return std::nullopt;
    return it->second.type;
}

// Counts successful commits, not writes: a write outside a batch adds one, and an outermost batch
// adds one however many writes it holds. Nested commits and rollbacks add nothing.
uint64_t Prefs::DurableCommits() const { return impl_->commits; }

size_t Prefs::KeyCount() const { return impl_->mem.size(); }

std::vector<std::string> Prefs::KeysStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& [key, v] : impl_->mem)
        if (key.compare(0, prefix.size(), prefix) == 0) out.push_back(key);
    return out;
}

std::vector<std::pair<std::string, Prefs::Value>> Prefs::All() const {
    std::vector<std::pair<std::string, Value>> out(impl_->mem.begin(), impl_->mem.end());
    // Sorted by character code, so the order is repeatable from call to call, but "a10" comes
    // before "a9".
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void Prefs::SetInt(const std::string& key, int32_t v) {
    Value val{};
    val.type = Type::Int;
    val.i = v;
    Write(key, &val);
}

void Prefs::SetFloat(const std::string& key, float v) {
    Value val{};
    val.type = Type::Float;
    val.f = v;
    Write(key, &val);
}

void Prefs::SetString(const std::string& key, const std::string& v) {
    Value val{};
    val.type = Type::String;
    val.s = v;
    Write(key, &val);
}

void Prefs::DeleteKey(const std::string& key) {
    if (!impl_->mem.count(key)) return;  // the file holds what memory holds
    Write(key, nullptr);
}

// The one path for changes; a null v deletes the key. The statement runs first and the map follows
// only on success. Outside a batch SQLite commits the statement by itself.
void Prefs::Write(const std::string& key, const Value* v) {
    Impl& im = *impl_;
    if (im.readOnly) throw PrefsError("Prefs: cannot write \"" + key + "\" to " + im.path + ": it was opened read-only");
    const bool inBatch = !im.undo.empty();
    if (inBatch && im.failed)
        throw PrefsError("Prefs: cannot write \"" + key + "\" to " + im.path +
                         ": an earlier write of this batch failed and the batch was rolled back");

    sqlite3_stmt* s;
    if (v) {
        s = im.upsert.get();
        // Bound without a copy: key and v stay alive in the caller until Run has finished and
        // cleared the bindings.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, TypeCode(v->type));
        switch (v->type) {
            case Type::Int: sqlite3_bind_int(s, 3, v->i); break;
            // Widening a float to double is exact, so narrowing it again in Load brings back the
            // same number.
            case Type::Float: sqlite3_bind_double(s, 3, static_cast<double>(v->f)); break;
            case Type::String:
                sqlite3_bind_text64(s, 3, v->s.data(), v->s.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
        }
    } else {
        s = im.del.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }
    int rc = im.Run(v ? im.upsert : im.del);
    if (rc != SQLITE_DONE) {
        std::string why = Describe(im.db, rc);
        if (inBatch) {
            // The failed key needs no undo entry, since the map has not been touched for it yet.
            // The earlier writes of all open levels are undone here, not just those of the
            // innermost.
            im.AbortAll();
            why += "; the whole batch was rolled back";
        }
        throw PrefsError("Prefs: cannot " + std::string(v ? "write" : "delete") + " \"" + key +
                         "\" in " + im.path + ": " + why);
    }

    if (!inBatch) ++im.commits;
    im.unreadable.erase(key);
    auto it = im.mem.find(key);
    if (inBatch) {
        auto& level = im.undo.back();
        // Only the first write of a key at this level is recorded. If k goes from 1 to 2 to 3 in
        // one batch, the entry stays 1, the value a rollback must bring back.
        if (!level.count(key))
            level.emplace(key, it == im.mem.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    if (v) {
        if (it != im.mem.end())
            it->second = *v;
        else
            im.mem.emplace(key, *v);
    } else if (it != im.mem.end()) {
        im.mem.erase(it);
    }
}

Prefs::Batch::Batch(Prefs& p) : prefs_(p) {
    Impl& im = *p.impl_;
    if (im.readOnly) throw PrefsError("Prefs: cannot write to " + im.path + ": it was opened read-only");
    if (im.undo.empty()) {
        // BEGIN IMMEDIATE takes the write lock now, so a store in use by another connection is
        // reported here and not at the first write of the batch.
        int rc = im.Run(im.begin);
        if (rc != SQLITE_DONE) im.Fail("cannot start a transaction on", rc);
    } else if (!im.failed) {
        int rc = im.Run(im.savepoint);
        if (rc != SQLITE_DONE) {
            std::string why = Describe(im.db, rc);
            im.AbortAll();
            throw PrefsError("Prefs: cannot start a nested batch on " + im.path + ": " + why +
                             "; the whole batch was rolled back");
        }
    }
    // Pushed only after the statement has succeeded: when a constructor throws, the destructor
    // does not run, and nobody would pop the level. level_ starts at 1 for the outermost batch.
    im.undo.emplace_back();
    level_ = im.undo.size();
}

void Prefs::Batch::Commit() {
    if (done_) return;
    Impl& im = *prefs_.impl_;
    // Thrown before done_ is set, so this batch stays open and can still be committed or rolled
    // back once the inner one has ended.
    if (level_ != im.undo.size())
        throw std::logic_error("Prefs::Batch::Commit: an inner batch is still open");
    // From here on each way out removes this level itself, so the destructor must do nothing even
    // when Commit throws.
    done_ = true;
    if (im.failed) {
        im.PopLevel();
        throw PrefsError("Prefs: cannot commit a batch to " + im.path +
                         ": an earlier write of it failed and it was rolled back");
    }
    if (level_ == 1) {
        int rc = im.Run(im.commit);
        if (rc != SQLITE_DONE) {
            std::string why = Describe(im.db, rc);
            // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would
            // fail inside it, so it is ended here.
            if (!sqlite3_get_autocommit(im.db)) im.Run(im.rollback);
            Impl::Restore(im.mem, im.undo.back());
            im.PopLevel();
            throw PrefsError("Prefs: cannot commit a batch to " + im.path + ": " + why +
                             "; none of its writes were saved");
        }
        ++im.commits;
        im.PopLevel();
        return;
    }
    // RELEASE merges the savepoint into the enclosing transaction. Nothing is durable yet, so
    // commits is not raised.
    int rc = im.Run(im.release);
    if (rc != SQLITE_DONE) {
        std::string why = Describe(im.db, rc);
        im.AbortAll();
        im.PopLevel();
        throw PrefsError("Prefs: cannot commit a nested batch to " + im.path + ": " + why +
                         "; the whole batch was rolled back");
    }
    // The outer level now owns these writes: it restores them if it rolls back.
    auto inner = std::move(im.undo.back());
    im.undo.pop_back();
    auto& outer = im.undo.back();
    // try_emplace keeps an entry the outer level already has, since that one is older. If the
    // outer batch took k from 1 to 2 and the inner one to 3, the outer's 1 stays and the inner's 2
    // is dropped.
    for (auto& [key, old] : inner) outer.try_emplace(key, std::move(old));
}

// Ending without Commit rolls the batch back. Problems are logged and not thrown, because this may
// run while another exception is unwinding the stack.
Prefs::Batch::~Batch() {
    if (done_) return;
    Impl& im = *prefs_.impl_;
    if (level_ != im.undo.size()) {
        Log::Line("Prefs: batches of " + im.path + " ended out of order; rolling back all of them");
        // AbortAll empties every level, so it does not matter which one is popped next. The
        // remaining batches find failed set and only pop theirs.
        if (!im.failed) im.AbortAll();
        im.PopLevel();
        return;
    }
    if (!im.failed) {
        if (level_ == 1) {
            int rc = im.Run(im.rollback);
            if (rc != SQLITE_DONE)
                Log::Line("Prefs: rolling back a batch of " + im.path + " failed: " + Describe(im.db, rc));
            Impl::Restore(im.mem, im.undo.back());
        } else {
            int rc = im.Run(im.rollbackTo);
            // ROLLBACK TO undoes the writes but leaves the savepoint in place. Without the RELEASE
            // it would remain the newest one, and the next nested end would act on it instead of
            // its own.
            if (rc == SQLITE_DONE) rc = im.Run(im.release);
            if (rc != SQLITE_DONE) {
                Log::Line("Prefs: rolling back a nested batch of " + im.path +
                          " failed: " + Describe(im.db, rc) + "; rolling back the whole batch");
                im.AbortAll();
            } else {
                Impl::Restore(im.mem, im.undo.back());
            }
        }
    }
    // Also the only step needed after an earlier failure, since AbortAll has already restored the
    // map. Removing the last level clears failed, and the store takes writes again.
    im.PopLevel();
}

}  // namespace engine
