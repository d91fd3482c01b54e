#pragma once
// Backups of the store: consistent copies a player never has to think about.
//
// - A copy is taken with SQLite's online backup API in one read transaction, so it is a
//   consistent snapshot even while the game (or anything else) writes: it holds whole
//   transactions only. Copies are single files (rollback journal), written to a temporary name
//   and renamed into place, so a half-written copy never carries a backup's name.
// - Daily copies live in the folder "backups" beside the store, named after the store and the
//   UTC moment of the copy (prefs-20261224T071300Z.sqlite); the newest 7 are kept.
// - A damaged store is replaced by the newest backup that passes the integrity check (Prefs::Open
//   does this after moving the damaged file aside); a damaged backup is skipped for the one before.
// - Nothing here throws: failures come back as a message, and the store is never touched by a
//   failed copy.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using SysTime = std::chrono::system_clock::time_point;

inline constexpr int kBackupsKept = 7;

// A path as an SQLite URI path ("file:" + it + "?mode=..."): the characters a URI gives a meaning
// of its own (%, ?, #) are escaped. The store and its backups open files this way.
std::string SqliteUriPath(const std::string& p);
// Makes a file's new name (or its removal) in `folder` survive a power cut.
void SyncFolder(const std::string& folder);
// A free name "<path>.tmp-NNNNNN" beside `path`, for a file written before it is renamed into
// place; the next start removes such a name when it is left behind.
std::string TempNameBeside(const std::string& path);

struct BackupFile {
    std::string path;
    SysTime taken;  // from the file name
};

// The folder of daily backups for the store at storePath.
std::string BackupFolder(const std::string& storePath);

// The daily backups of the store, oldest first.
std::vector<BackupFile> ListBackups(const std::string& storePath);

// How a copy reads its source. Live: a store a game may be writing (read-write where it can be,
// for the WAL's shared memory; read-only in a read-only folder). Still: a file to be restored,
// only read as it stands; one with a hot journal is refused.
enum class CopySource { Live, Still };

// Copies the store at `from` to a new file `to` (which must not exist). Returns an error
// message, or nullopt on success.
std::optional<std::string> CopyStore(const std::string& from, const std::string& to,
                                     CopySource source = CopySource::Live);

// "" unless a journal beside the file (a non-empty -wal or -journal) holds writes that the file
// itself does not: then the message that says so.
std::string HotJournal(const std::string& path);

// Why the file at path is not a healthy store ("" when it is): it must be an SQLite file with no
// hot journal that passes the integrity check and holds the game's prefs table (or no table at
// all). Opens it read-only as it stands: nothing is created beside it.
std::string StoreProblem(const std::string& path);
// StoreProblem, and the prefs table must be there: what a restore accepts.
std::string RestorableProblem(const std::string& path);

// Removes what killed copies left: "<store>.tmp-NNNNNN" files beside the store (a restore's
// incoming copy, with their journals) and in its backups folder. Returns the files removed.
std::vector<std::string> RemoveLeftovers(const std::string& storePath);

// With no store at storePath and a store moved aside by a restore beside it
// ("<store>.before-restore-<stamp>"), moves the newest such back: a restore killed between
// moving the store aside and putting the new one in its place. Returns the file put back.
std::optional<std::string> PutBackMovedAside(const std::string& storePath);

// Copies the store into its backups folder now, then removes all but the newest kBackupsKept.
// A backup named more than two days after `now` was made under a wrong date: it is kept and not
// counted among the newest. The new copy itself is never removed. Returns the new backup's path,
// or an error message in `error`.
std::optional<std::string> TakeBackup(const std::string& storePath, SysTime now, std::string& error);

// When the next daily copy is due: 24 h after the newest backup, or now when there is none. A
// newest backup at most two days ahead of now (a clock set back a little) still counts; one
// further ahead is taken for a wrong date since put right, and holds no copy back.
SysTime NextBackupDue(const std::string& storePath, SysTime now);

// Once a day: when a copy is due (NextBackupDue), copies the store into the backups folder and
// removes all but the newest kBackupsKept. Returns a message when a copy was due but could not
// be made (the game goes on), else nullopt.
std::optional<std::string> BackUpIfDue(const std::string& storePath, SysTime now);

// Copies the newest healthy backup to storePath (which must be free: the damaged store was moved
// aside); backups named more than two days after `now` come after all the others. Returns the
// backup used, or nullopt when none is healthy or the copy failed.
std::optional<BackupFile> RestoreNewestBackup(const std::string& storePath,
                                              SysTime now = std::chrono::system_clock::now());

// Moves the store and its journal files to a free name "<store>.<tag>-<local stamp>" beside
// it, never replacing a file. Returns the new name, or nullopt with `error` set.
std::optional<std::string> MoveStoreAside(const std::string& storePath, const std::string& tag, std::string& error);
// Moves them back (undoes MoveStoreAside when what was to replace the store failed).
bool MoveStoreBack(const std::string& aside, const std::string& storePath);

// The moment a backup was taken, from its file name.
std::optional<SysTime> BackupTime(const std::string& path);

// "24 December 2026, 07:13" in local time, for messages to the player.
std::string LocalDayAndTime(SysTime t);

}  // namespace engine
