#pragma once
// The persistent key-value store of the game (its `PrefsStore`):
// one SQLite 3 file, WAL journal, synchronous=FULL, with an in-memory copy for reads.
//
// - Each key holds one 32-bit int, one 32-bit float or one string. Every read names a default;
//   a missing key, or a key holding a value of another type, reads as that default.
// - A write (Set*, DeleteKey) outside a Batch is durable when the call returns.
// - A Batch makes every write made while it lives one atomic, durable transaction.
// - A file that is not a readable store is moved aside (never overwritten); the newest healthy
//   backup takes its place (engine/prefs_backup.h), else an empty store starts; a log line says
//   which and names the moved file. OpenReadOnly only reads: it reports such a file and moves
//   nothing.
// - A store that cannot be opened or written throws PrefsError (Open, writes, Batch, Commit).
//   A write that throws leaves the in-memory copy as it was before the write.
//
// Only the main thread uses a Prefs; it has no locks. Batches must be destroyed in the reverse
// order of their creation (they are scoped objects) and before the Prefs they belong to.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The store cannot be opened, created or written. The message names the file and the cause.
class PrefsError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Prefs {
public:
    enum class Type { Int, Float, String };
    struct Value {
        Type type;
        int32_t i = 0;
        float f = 0;
        std::string s;
    };

    // Opens (creating if needed) the store at path. A file that is not a readable store is moved
    // aside (log line says where) and an empty store starts. Throws PrefsError when the file
    // cannot be opened or created at all.
    static std::unique_ptr<Prefs> Open(const std::string& path);
    // Opens an existing store for reading only, beside a running game or on a read-only file:
    // nothing on disk is created, changed or moved. A file that is not a readable store throws
    // PrefsError (and stays where it is); so does every write to the returned store.
    static std::unique_ptr<Prefs> OpenReadOnly(const std::string& path);
    // XDG data home ($XDG_DATA_HOME, or ~/.local/share) + "/Tankful/prefs.sqlite"; creates the
    // folder. Throws PrefsError when the folder cannot be found or created.
    static std::string DefaultPath();
    const std::string& Path() const;
    // Moves what the journal holds into the store's file, as far as no reader holds it back
    // (before the app may be stopped in the background). Every write is durable without it.
    void Flush();
    // The backup that replaced a damaged store when it was opened; empty when none did.
    const std::string& RestoredFrom() const;
    // What happened to the store before the player saw it, for the home screen to tell once:
    // restored from a backup (the backup's path), put back after a restore that did not finish
    // (the moved-aside file it came from), or started fresh because neither the store nor any
    // backup could be read (the damaged file as moved aside).
    enum class Recovery { None, FromBackup, PutBack, StartedFresh };
    Recovery RecoveredHow() const;
    const std::string& RecoveredFile() const;
    void NoteRecovery(Recovery how, const std::string& file);
    void ForgetRestoredFrom();  // once the player has been told (forgets every recovery)

    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int32_t v);  // durable on return unless inside a Batch
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    void DeleteKey(const std::string& key);
    bool Has(const std::string& key) const;                  // for tools and tests only
    std::vector<std::pair<std::string, Value>> All() const;  // sorted by key, for `prefs dump`
    // For loaders that must tell a saved value from a damaged one: the type a key holds, or
    // nullopt when it is absent; how many keys there are; every key that starts with prefix.
    std::optional<Type> TypeOf(const std::string& key) const;
    // Whether the file holds the key with a value that does not match its type (a NULL or a
    // blob, never written by the game): such a key reads as absent.
    bool HoldsUnreadable(const std::string& key) const;
    size_t KeyCount() const;
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const;
    // Durable transactions made so far (a write outside a batch, an outermost commit): each
    // one costs a sync of the file. For tests and benchmarks.
    uint64_t DurableCommits() const;

    // One atomic, durable transaction over all writes made while it lives. Commit() makes them
    // durable; a Batch destroyed without Commit() rolls back the file and the in-memory copy.
    // Batches nest: an inner one joins the outer; only the outermost commit writes. An inner
    // Batch destroyed without Commit() rolls back only the writes made while it lived.
    // If any write inside a batch fails, the whole transaction (all nesting levels) is rolled
    // back at once, and every later write or Commit() until the outermost Batch ends throws.
    class Batch {
    public:
        explicit Batch(Prefs& p);  // throws PrefsError when no transaction can be started
        ~Batch();
        void Commit();             // throws PrefsError when the writes could not be made durable
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Prefs& prefs_;
        size_t level_ = 0;  // 1 for the outermost batch
        bool done_ = false;
    };

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

private:
    struct Impl;
    Prefs();
    void Write(const std::string& key, const Value* v);  // v == nullptr deletes
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
