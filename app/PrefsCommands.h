#pragma once
// `tankful prefs dump|get|set`: read and write the saved state from the command line, for
// players who want to look inside and for scripted set-ups in tests.
//
// Each command returns the process exit status and writes only to the streams it is given.
// A store that cannot be opened or written throws engine::PrefsError (the caller reports it).
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/store_lock.h"

namespace app {

// The store is only read by `dump` and `get`: they work beside a running game and on a
// read-only file, and a damaged store is reported (exit 3 through engine::PrefsError) and left
// where it is. `set` takes the store's lock like a game does.
inline constexpr const char* kAlreadyRunning = "Tankful is already running with this saved game";
inline constexpr int kExitAlreadyRunning = 4;

// One line per key, sorted by key: KEY<TAB>int|float|string<TAB>VALUE. Floats with 9
// significant digits. Backslash, tab, newline and carriage return in keys and strings are
// written as \\ \t \n \r, and every other control character as \xNN, so that every key stays
// on one line. A missing file is an empty store (and is not created). Exit 0.
int PrefsDump(const std::string& path, std::ostream& out);

// The value alone (strings as stored). Exit 1, with a line on `err`, when the key is absent.
int PrefsGet(const std::string& path, const std::string& key, std::ostream& out, std::ostream& err);

// Writes one key, durably. A value that does not read as the type: a line on `err`, exit 2,
// nothing written (the file is not even created). A game running on the store: it waits two
// seconds for the game to end, then refuses with kAlreadyRunning, exit 4.
int PrefsSet(const std::string& path, const std::string& key, const std::string& type, const std::string& value,
             std::ostream& err);

// Takes the store's lock for a command that writes it, waiting two seconds for a game that is
// closing. While a game runs: a line on `err` and the status to exit with (4). Throws
// engine::PrefsError when the lock cannot be taken at all.
std::optional<int> HoldStoreForWriting(const std::string& path, std::unique_ptr<engine::StoreLock>& held,
                                       std::ostream& err);

// Strict readers: the whole text, decimal, in range (no spaces, no hex, no inf or nan).
std::optional<int32_t> ParseInt32(const std::string& text);
std::optional<float> ParseFloat32(const std::string& text);
// A float with 9 significant digits (%.9g), enough to read back the same float.
std::string FormatFloat(float v);

}  // namespace app
