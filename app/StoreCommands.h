#pragma once
// `tankful backup|restore FILE` and `tankful prefs export|import FILE.json`: copies of the whole
// saved state that a player can keep, carry to another machine and bring back.
//
// Each command returns the process exit status (0 done, 1 could not be done, 2 the file given
// is refused) and writes only to the streams it is given. None of them ever loses the store:
// a refused or failed command leaves it exactly as it was.
#include <ostream>
#include <string>

namespace app {

// A consistent copy of the store into a new FILE (never replacing one), also while the game runs.
int BackupCommand(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err);

// Puts FILE in the store's place once it proves to be a Tankful store that passes the integrity
// check. The store as it was is moved aside ("<store>.before-restore-<stamp>"), never overwritten.
int RestoreCommand(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err);

// Every key with its type and value, as JSON, one key a line. Floats keep their exact bits.
int PrefsExport(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err);

// Replaces every key of the store with the keys of FILE.json, in one transaction, after a backup
// of the store as it was. A malformed file is refused with a message naming its line, and
// nothing is written.
int PrefsImport(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace app
