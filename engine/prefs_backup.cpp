#include "engine/prefs_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Added to the stamp of the newest backup that counts, giving the time the next one is due.
constexpr auto kDay = std::chrono::hours(24);
// How far ahead of the clock the newest backup may be and still count: the two days the game
// trusts a clock that reads behind a moment it has seen.
constexpr auto kTrustedAhead = std::chrono::hours(48);

// Closes a connection (and any statements left on it) when it goes.
struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
    // SQLite leaves the handle null after a failed open only when it could not allocate one;
    // otherwise the handle carries the message and must still be closed.
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Returns an empty string on success, else the message. The text is copied before sqlite3_free,
// which accepts null.
std::string Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    std::string msg = rc == SQLITE_OK ? "" : (err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return msg;
}

// The file name of a store without its extension, and the extension: prefs.sqlite → prefs, .sqlite
std::pair<std::string, std::string> StemAndExt(const std::string& storePath) {
    const fs::path p(storePath);
    return {p.stem().string(), p.extension().string()};
}

// UTC keeps names independent of time zone and summer time. 5 March 2024, 07:08:09 UTC gives
// 20240305T070809Z: 16 characters, whole seconds only.
std::string UtcStamp(SysTime t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::optional<SysTime> ParseUtcStamp(const std::string& s) {
    // YYYYMMDDTHHMMSSZ
    if (s.size() != 16 || s[8] != 'T' || s[15] != 'Z') return std::nullopt;
    // Index 8 is the T and index 15 the Z, both checked above. With the rest known to be digits,
    // the stoi calls below cannot throw.
    for (size_t i = 0; i < 15; ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9')) return std::nullopt;
    auto num = [&](size_t at, size_t n) { return std::stoi(s.substr(at, n)); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(4, 2) - 1;
    tm.tm_mday = num(6, 2);
    tm.tm_hour = num(9, 2);
    tm.tm_min = num(11, 2);
    tm.tm_sec = num(13, 2);
    // timegm reads the fields as UTC, the inverse of gmtime_r in UtcStamp; mktime would shift the
    // result by the local zone.
    const std::time_t tt = timegm(&tm);
    if (tt == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(tt);
}



bool SameName(const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// Also removes the side files SQLite may have left beside the database. Missing files and errors
// are ignored.
void RemoveQuietly(const std::string& p) {
    std::error_code ec;
    fs::remove(p, ec);
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(p + side, ec);
}

}  // namespace

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string TempNameBeside(const std::string& path) {
    std::random_device rd;
    for (;;) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(rd() % 1000000));
        std::string name = path + ".tmp-" + digits;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

std::string SqliteUriPath(const std::string& p) {
    std::string out;
    for (char c : p) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string BackupFolder(const std::string& storePath) {
    return (fs::path(storePath).parent_path() / "backups").string();
}

std::optional<SysTime> BackupTime(const std::string& path) {
    const std::string name = fs::path(path).stem().string();
    // stem-STAMP or stem-STAMP-n
    const size_t z = name.rfind('Z');
    // The stamp is the 16 characters ending at the last Z, so at least 15 must precede it. In
    // prefs-20240305T070809Z-2 the Z is at 21, the stamp starts at 6 and the rest is "-2".
    if (z == std::string::npos || z < 15) return std::nullopt;
    const std::string rest = name.substr(z + 1);
    if (!rest.empty() && (rest[0] != '-' || rest.size() < 2 ||
                          !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return std::nullopt;
    return ParseUtcStamp(name.substr(z - 15, 16));
}

std::vector<BackupFile> ListBackups(const std::string& storePath) {
    std::vector<BackupFile> out;
    const auto [stem, ext] = StemAndExt(storePath);
    std::error_code ec;
    fs::directory_iterator it(BackupFolder(storePath), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (p.extension().string() != ext || name.rfind(stem + "-", 0) != 0) continue;
        // Exactly stem-STAMP[-n]ext: a store named prefs must not pick up prefs-old-… copies.
        const std::string middle = p.stem().string().substr(stem.size() + 1);
        if (middle.size() < 16) continue;
        auto t = BackupTime(p.string());
        if (!t || !it->is_regular_file(ec)) continue;
        out.push_back({p.string(), *t});
    }
    // Oldest first: TakeBackup removes from the front, while NextBackupDue and RestoreNewestBackup
    // walk from the back. The path settles equal stamps, so the order does not depend on the
    // folder's listing.
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.taken != b.taken ? a.taken < b.taken : a.path < b.path;
    });
    return out;
}

std::optional<std::string> CopyStore(const std::string& from, const std::string& to, CopySource source) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return "there is no store at " + from;
    if (fs::exists(fs::symlink_status(to, ec))) return to + " already exists; it was left as it is";
    const fs::path target(to);
    if (source == CopySource::Still) {
        if (std::string hot = HotJournal(from); !hot.empty()) return "cannot copy " + from + ": " + hot;
    }
    const std::string temp = TempNameBeside(target.string());

    // A live store is opened read-write: SQLite needs the store's shared-memory file to read a
    // WAL store that a game may be writing. Where that cannot be (a read-only folder, a read-only
    // file) no game can be writing either, and the file is read as it stands. A still file (one
    // to be restored) is only ever read: nothing is created beside it.
    std::vector<std::string> modes;
    if (source == CopySource::Live) modes = {"rw", "ro", "ro&immutable=1"};
    else modes = {"ro&immutable=1"};
    std::string error;
    for (size_t m = 0; m < modes.size(); ++m) {
        error.clear();
        Db src, dst;
        const std::string uri = "file:" + SqliteUriPath(from) + "?mode=" + modes[m];
        if (sqlite3_open_v2(uri.c_str(), &src.db, (modes[m] == "rw" ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                                                      SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            error = "cannot open the store " + from + ": " + src.Error();
            continue;
        }
        sqlite3_busy_timeout(src.db, 2000);
        if (sqlite3_open_v2(temp.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            std::string why = dst.Error();
            RemoveQuietly(temp);
            return "cannot create a file in " + target.parent_path().string() + ": " + why;
        }
        // One step copies every page inside one read transaction: a consistent snapshot.
        sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
        bool sourceFault = false;
        if (!b) {
            error = dst.Error();
        } else {
            int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) {
                error = sqlite3_errstr(rc);
                const int primary = rc & 0xff;
                // What a read-only folder or file gives (no shared memory can be made there, so no
                // game can be writing); never a busy store, whose file may be mid-checkpoint.
                sourceFault = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
                              primary == SQLITE_IOERR;
            } else {
                error = Exec(dst.db, "PRAGMA journal_mode=DELETE");  // the copy is one file
            }
        }
        sqlite3_close_v2(dst.db);
        dst.db = nullptr;
        if (error.empty() || !sourceFault) break;
        RemoveQuietly(temp);  // read it another way
    }
    if (error.empty()) {
        std::string problem = StoreProblem(temp);
        if (!problem.empty()) error = "the copy did not pass the check (" + problem + ")";
    }
    if (error.empty()) {
        int fd = ::open(temp.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
    if (error.empty() && ::link(temp.c_str(), to.c_str()) != 0) {
        const int why = errno;
        // A file system without hard links (FAT, the browser's): a rename once the name is free.
        if (why == EPERM || why == EMLINK || why == ENOTSUP || why == EOPNOTSUPP || why == ENOSYS) {
            std::error_code taken;
            if (fs::exists(fs::symlink_status(to, taken))) error = "a file of that name appeared";
            else if (std::rename(temp.c_str(), to.c_str()) != 0) error = std::strerror(errno);
        } else {
            error = std::strerror(why);
        }
    }
    RemoveQuietly(temp);
    if (!error.empty()) return "cannot copy the store " + from + " to " + to + ": " + error;
    SyncFolder(target.parent_path().string());
    return std::nullopt;
}

std::string HotJournal(const std::string& path) {
    std::error_code ec;
    for (const char* side : {"-wal", "-journal"}) {
        const auto size = fs::file_size(path + side, ec);
        if (!ec && size > 0) return "it has a hot journal; open it once with the game that wrote it";
    }
    return "";
}

std::string StoreProblem(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "there is no file " + path;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return std::string("cannot read it: ") + std::strerror(errno);
        char head[16] = {};
        const size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (got < sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0)
            return "not an SQLite database file";
    }
    // Read as the file stands, creating nothing beside it; a journal that would change what it
    // holds has to be played back by the game that wrote it first.
    if (std::string hot = HotJournal(path); !hot.empty()) return hot;
    Db d;
    const std::string uri = "file:" + SqliteUriPath(path) + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return "cannot open it: " + d.Error();
    std::string result;
    auto each = [](void* out, int n, char** cols, char**) {
        auto& s = *static_cast<std::string*>(out);
        if (!s.empty()) s += ", ";
        for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(cols[i] ? cols[i] : "NULL");
        return 0;
    };
    char* err = nullptr;
    if (sqlite3_exec(d.db, "PRAGMA integrity_check(1)", each, &result, &err) != SQLITE_OK) {
        std::string why = err ? err : d.Error();
        sqlite3_free(err);
        return why;
    }
    if (result != "ok") return "integrity check failed: " + result;
    std::string cols;
    if (sqlite3_exec(d.db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid", each, &cols,
                     &err) != SQLITE_OK) {
        std::string why = err ? err : d.Error();
        sqlite3_free(err);
        return why;
    }
    if (cols.empty()) return "";  // an empty database: an empty store
    // The table the game makes: the key its primary key, so that a write replaces a key.
    if (cols != "key TEXT 1, type INTEGER 0, value  0") return "not a Tankful store (its prefs table is not the game's)";
    return "";
}

std::string RestorableProblem(const std::string& path) {
    if (std::string p = StoreProblem(path); !p.empty()) return p;
    Db d;
    const std::string uri = "file:" + SqliteUriPath(path) + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return "cannot open it: " + d.Error();
    sqlite3_stmt* s = nullptr;
    bool hasTable = false;
    if (sqlite3_prepare_v2(d.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &s,
                           nullptr) == SQLITE_OK)
        hasTable = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!hasTable) return "not a Tankful store (it has no prefs table)";
    return "";
}

std::optional<std::string> TakeBackup(const std::string& storePath, SysTime now, std::string& error) {
    const fs::path folder = BackupFolder(storePath);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        error = "cannot create the folder " + folder.string() + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way"));
        return std::nullopt;
    }
    const auto [stem, ext] = StemAndExt(storePath);
    const std::string base = (folder / (stem + "-" + UtcStamp(now))).string();
    std::string target = base + ext;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n) + ext;
    if (auto e = CopyStore(storePath, target)) {
        error = *e;
        return std::nullopt;
    }
    // A copy named more than two days after the clock was made under a wrong date: it is kept,
    // but it is not one of the newest seven (else every copy made once the clock is right would
    // be the oldest by its name, and go). The copy just made is never removed.
    std::vector<BackupFile> counted;
    for (BackupFile& b : ListBackups(storePath))
        if (b.taken - now <= kTrustedAhead) counted.push_back(std::move(b));
    for (size_t i = 0; i + kBackupsKept < counted.size(); ++i)
        if (!SameName(counted[i].path, target)) fs::remove(counted[i].path, ec);
    SyncFolder(folder.string());
    return target;
}

SysTime NextBackupDue(const std::string& storePath, SysTime now) {
    const std::vector<BackupFile> all = ListBackups(storePath);
    // Walks from the newest and skips stamps too far ahead, so a backup made under a wrong clock
    // cannot hold off new ones. At noon on the 10th, a stamp of noon on the 13th is 72 hours ahead
    // and skipped; one from 15:00 on the 9th makes the next due at 15:00 on the 10th.
    for (auto b = all.rbegin(); b != all.rend(); ++b)
        if (b->taken - now <= kTrustedAhead) return b->taken + kDay;
    // With no backup that counts, one is due at once, since BackUpIfDue waits only while the due
    // time is later than now.
    return now;
}

// Returns text only for a failure; nullopt means either that nothing was due or that a backup was
// made.
std::optional<std::string> BackUpIfDue(const std::string& storePath, SysTime now) {
    if (NextBackupDue(storePath, now) > now) return std::nullopt;
    std::string error;
    auto made = TakeBackup(storePath, now, error);
    if (!made) return "Backup: " + error + "; the game goes on without a new backup";
    Log::Line("Backup: copied " + storePath + " to " + *made);
    return std::nullopt;
}

std::optional<std::string> MoveStoreAside(const std::string& storePath, const std::string& tag, std::string& error) {
    const std::time_t tt = std::time(nullptr);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H%M%S", &tm);
    const std::string base = storePath + "." + tag + "-" + stamp;
    std::string target = base;
    std::error_code ec;
    auto taken = [&](const std::string& t) {
        for (const char* side : {"", "-wal", "-shm", "-journal"})
            if (fs::exists(fs::symlink_status(t + side, ec))) return true;
        return false;
    };
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);
    fs::rename(storePath, target, ec);
    if (ec) {
        error = "cannot move " + storePath + " aside to " + target + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(fs::symlink_status(storePath + side, ec))) continue;
        fs::rename(storePath + side, target + side, ec);
        if (ec) {
            error = "cannot move " + storePath + side + " aside: " + ec.message();
            MoveStoreBack(target, storePath);
            return std::nullopt;
        }
    }
    SyncFolder(fs::path(storePath).parent_path().string());
    return target;
}

bool MoveStoreBack(const std::string& aside, const std::string& storePath) {
    std::error_code ec;
    bool ok = true;
    for (const char* side : {"", "-wal", "-shm", "-journal"}) {
        if (!fs::exists(fs::symlink_status(aside + side, ec))) continue;
        if (fs::exists(fs::symlink_status(storePath + side, ec))) {
            ok = false;  // never replace what is there now
            continue;
        }
        fs::rename(aside + side, storePath + side, ec);
        if (ec) ok = false;
    }
    SyncFolder(fs::path(storePath).parent_path().string());
    return ok;
}

std::optional<BackupFile> RestoreNewestBackup(const std::string& storePath, SysTime now) {
    // Newest first, those named under a wrong future date after every other: they were made
    // before the clock was put right, so each rightly named copy is newer than they are.
    std::vector<BackupFile> all = ListBackups(storePath);
    std::stable_partition(all.begin(), all.end(), [&](const BackupFile& b) { return b.taken - now > kTrustedAhead; });
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const std::string problem = StoreProblem(it->path);
        if (!problem.empty()) {
            Log::Line("Backup: skipping " + it->path + " (" + problem + ")");
            continue;
        }
        if (auto error = CopyStore(it->path, storePath)) {
            Log::Line("Backup: " + *error);
            return std::nullopt;  // the folder of the store is the problem; others would fail too
        }
        return *it;
    }
    return std::nullopt;
}

namespace {

// "<name>.tmp-123456", with more such endings or a journal's after it: a copy that was killed
// before it got its name.
bool IsLeftoverOf(const std::string& file, const std::string& name) {
    if (file.size() <= name.size() || file.compare(0, name.size(), name) != 0) return false;
    std::string rest = file.substr(name.size());
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        const std::string sv(side);
        if (rest.size() > sv.size() && rest.compare(rest.size() - sv.size(), sv.size(), sv) == 0) {
            rest.resize(rest.size() - sv.size());
            break;
        }
    }
    bool any = false;
    size_t at = 0;
    while (at < rest.size()) {
        if (rest.compare(at, 5, ".tmp-") != 0) return false;
        at += 5;
        const size_t digits = at;
        while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') ++at;
        if (at == digits) return false;
        any = true;
    }
    return any;
}

}  // namespace

std::vector<std::string> RemoveLeftovers(const std::string& storePath) {
    std::vector<std::string> removed;
    const fs::path store(storePath);
    const std::string name = store.filename().string();
    const std::string stem = store.stem().string() + "-";
    auto sweep = [&](const fs::path& folder, auto matches) {
        std::error_code ec;
        fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            std::error_code kind;
            if (!matches(file) || !fs::is_regular_file(fs::symlink_status(it->path(), kind))) continue;
            std::error_code gone;
            if (fs::remove(it->path(), gone)) removed.push_back(it->path().string());
        }
    };
    sweep(store.parent_path(), [&](const std::string& f) { return IsLeftoverOf(f, name); });
    sweep(BackupFolder(storePath), [&](const std::string& f) {
        // prefs-20261224T071300Z.sqlite.tmp-123456 (and -2 copies)
        if (f.rfind(stem, 0) != 0) return false;
        const size_t tmp = f.find(".tmp-");
        return tmp != std::string::npos && IsLeftoverOf(f, f.substr(0, tmp));
    });
    if (!removed.empty()) {
        SyncFolder(store.parent_path().string());
        SyncFolder(BackupFolder(storePath));
    }
    return removed;
}

std::optional<std::string> PutBackMovedAside(const std::string& storePath) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(storePath, ec))) return std::nullopt;
    const fs::path store(storePath);
    const std::string prefix = store.filename().string() + ".before-restore-";
    // The newest by its stamp (local time, sortable as text), then by the number after a clash.
    std::string best;
    std::pair<std::string, long> bestKey;
    fs::directory_iterator it(store.parent_path().empty() ? fs::path(".") : store.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        std::string rest = file.substr(prefix.size());
        if (rest.size() < 17) continue;  // 2026-12-24T071300
        const std::string stamp = rest.substr(0, 17);
        rest = rest.substr(17);
        long n = 0;
        if (!rest.empty()) {
            if (rest[0] != '-' || rest.size() < 2 || rest.size() > 9 ||
                !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;  // a journal of one, or another file
            n = std::stol(rest.substr(1));
        }
        std::error_code kind;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), kind))) continue;
        const std::pair<std::string, long> key{stamp, n};
        if (best.empty() || key > bestKey) {
            best = it->path().string();
            bestKey = key;
        }
    }
    if (best.empty()) return std::nullopt;
    if (!MoveStoreBack(best, storePath)) {
        if (!fs::exists(fs::symlink_status(storePath, ec))) return std::nullopt;
    }
    Log::Line("Prefs: " + storePath + " was missing after a restore that did not finish; put back " + best);
    return best;
}

std::string LocalDayAndTime(SysTime t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%B %Y, %H:%M", &tm);
    // The day is added by hand because %d would pad it with a zero: this gives "5 March 2024,
    // 07:08", not "05 March".
    return std::to_string(tm.tm_mday) + " " + buf;
}

}  // namespace engine
