#pragma once
// One game at a time on a saved store. A game holds its store's lock from before it opens the
// store until it exits; a second game on the same store cannot take it and must leave the store
// alone (each game writes its whole tank from its own memory, so two would undo each other).
//
// - Desktop: an exclusive advisory lock (flock) on a file beside the store, "<store>.lock". The
//   lock goes with the process, however it ends; the file itself stays (removing it would race).
//   It is never opened through a symbolic link (that fails with a message); one that cannot be
//   opened for writing (read-only, immutable) is locked through a read-only descriptor.
// - Another backend (the browser, a phone) installs its own kind with SetStoreLockProvider.
//
// Only the thread that starts the game takes and drops the lock.
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Held while it lives; destroying it lets the next game in.
class StoreLock {
public:
    virtual ~StoreLock() = default;
};

struct StoreLockResult {
    enum class Outcome { Taken, Busy, Failed };
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<StoreLock> lock;  // set when Taken
    std::string error;                // why, when Failed
};

// Takes the lock of the store at storePath, waiting up to waitSeconds (0: one try) while another
// game holds it.
StoreLockResult LockStore(const std::string& storePath, double waitSeconds = 0);

using StoreLockProvider = std::function<StoreLockResult(const std::string& storePath, double waitSeconds)>;
// Replaces how LockStore locks (an empty function restores the desktop file lock).
void SetStoreLockProvider(StoreLockProvider provider);

}  // namespace engine
