// The preferences store: typed key-value pairs that persist across runs, committed atomically by Save().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Why a store could not be opened, for the words the player sees and the exit code.
enum class PrefsOpenFailure { None, Locked, ReadOnly, DiskFull, Other };

// One stored value: a 32-bit integer or a string.
using PrefsValue = std::variant<int32_t, std::string>;
using PrefsMap = std::map<std::string, PrefsValue, std::less<>>;

// What opening a store had to do with a file it could not read whole (the player is told once).
enum class PrefsRecovery {
    None,
    Salvaged,       // the readable entries were copied into a fresh store
    StartedAfresh,  // nothing could be read; the store started empty
};

// A queued change, replayed in order by the backend.
struct PrefsChange {
    enum class Kind { Set, Delete, DeleteAll };
    Kind kind = Kind::Set;
    std::string key;    // empty for DeleteAll
    PrefsValue value;   // for Set
};

// The store the game talks to. Reads and writes go to an in-memory view at once; changes are
// queued and Save() hands them all to the backend in one atomic commit. Changes that were never
// saved are lost with the process, as on a phone that kills the app.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(const std::string& key) const;
    // The default comes back when the key is missing or holds the other type.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits every queued change in one transaction. On failure the reason is logged, the changes
    // stay queued for the next Save() and false comes back.
    bool Save();
    size_t PendingChanges() const { return pending_.size(); }
    // True from a Save() that could not commit until one that does.
    bool Failing() const { return failing_; }
    PrefsRecovery Recovery() const { return recovery_; }
    size_t SalvagedEntries() const { return salvaged_; }
    // The player has been told about the recovery: it is not shown again in this run.
    void AcknowledgeRecovery() { recovery_ = PrefsRecovery::None; }
    // Every key and value as the game currently sees them.
    const PrefsMap& Entries() const { return view_; }

protected:
    explicit PrefsStore(PrefsMap loaded) : view_(std::move(loaded)) {}
    // Applies all changes atomically, or none of them (then `error` says why).
    virtual bool Commit(const std::vector<PrefsChange>& changes, std::string& error) = 0;

    void SetRecovery(PrefsRecovery recovery, size_t salvaged) { recovery_ = recovery, salvaged_ = salvaged; }

private:
    void Queue(PrefsChange change);
    PrefsMap view_;
    std::vector<PrefsChange> pending_;
    bool failing_ = false;
    PrefsRecovery recovery_ = PrefsRecovery::None;
    size_t salvaged_ = 0;
};

// A store that keeps its committed state in memory (tests, tools). Stores made over the same
// backing map see each other's commits, which stands in for reopening a file.
class MemoryPrefsStore : public PrefsStore {
public:
    using Backing = std::shared_ptr<PrefsMap>;
    explicit MemoryPrefsStore(Backing backing = std::make_shared<PrefsMap>());
    const Backing& backing() const { return backing_; }
    // Makes the following commits fail, to exercise the failure path.
    void SetFailCommits(bool fail) { failCommits_ = fail; }

protected:
    bool Commit(const std::vector<PrefsChange>& changes, std::string& error) override;

private:
    Backing backing_;
    bool failCommits_ = false;
};

// Applies changes to a map in order (the meaning every backend must match).
void ApplyPrefsChanges(PrefsMap& map, const std::vector<PrefsChange>& changes);

// The process-wide store. Until a file is opened it is an empty memory store. UseMemory, OpenFile
// and Use replace the current store without saving it: what it still had queued is dropped, as
// when the process ends. Close saves first.
class Prefs {
public:
    static PrefsStore& Current();
    // Replaces the current store with a fresh, empty memory store.
    static void UseMemory();
    // Opens (creating when needed) the directory `dir` and the file "prefs.sqlite3" in it, and makes
    // it current. A file that cannot be read is moved aside and a fresh one started; false (and the
    // current store unchanged) only when no store can be opened there at all; `failure` then says
    // why (another process holds the folder, it is read-only, the disk is full).
    static bool OpenFile(const std::string& dir, std::string& error, PrefsOpenFailure* failure = nullptr);
    // Makes any store current (tests).
    static void Use(std::unique_ptr<PrefsStore> store);
    // Commits what is still queued, as an orderly quit does, and goes back to a memory store.
    // False when that commit failed (what was queued is lost with the store).
    static bool Close();
};

}  // namespace engine
