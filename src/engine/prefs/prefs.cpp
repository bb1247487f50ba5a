// The preferences store's in-memory view and change queue, the memory backend and the current store.
#include "engine/prefs/prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs_store.h"

namespace engine {

// Serves reads from the in-memory view, while each write changes the view at once and also queues
// a change for the backend. Save passes the queue to the subclass's Commit and empties it only on
// success, so a failed batch is offered again with whatever was queued since. The store in
// current() is the one the game uses, and replacing it destroys the old one along with its queue.
bool PrefsStore::HasKey(const std::string& key) const { return view_.contains(key); }

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto it = view_.find(key);
    if (it == view_.end()) return defaultValue;
    // An entry of the other type gives null here, so a stored string "5" reads as the default and
    // is not converted.
    const int32_t* i = std::get_if<int32_t>(&it->second);
    return i ? *i : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = view_.find(key);
    if (it == view_.end()) return defaultValue;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

// A later change of a key makes its earlier queued ones moot (the commit is one transaction), so
// a store that cannot commit for hours queues one copy of each key, not one per attempt.
void PrefsStore::Queue(PrefsChange change) {
    // Setting a=1, b=2, a=3 leaves b=2, a=3. A queued DeleteAll has an empty key, so without the
    // kind test a change to the key "" would drop it.
    std::erase_if(pending_, [&](const PrefsChange& c) { return c.kind != PrefsChange::Kind::DeleteAll && c.key == change.key; });
    pending_.push_back(std::move(change));
}

void PrefsStore::SetInt(const std::string& key, int32_t value) {
    view_[key] = value;
    Queue({PrefsChange::Kind::Set, key, value});
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    view_[key] = value;
    Queue({PrefsChange::Kind::Set, key, value});
}

void PrefsStore::DeleteKey(const std::string& key) {
    view_.erase(key);
    Queue({PrefsChange::Kind::Delete, key, {}});
}

void PrefsStore::DeleteAll() {
    view_.clear();
    // Nothing queued before can matter once everything is deleted.
    pending_.clear();
    pending_.push_back({PrefsChange::Kind::DeleteAll, {}, {}});
}

bool PrefsStore::Save() {
    if (pending_.empty()) return true;
    std::string error;
    if (!Commit(pending_, error)) {
        Log("Preferences store: saving " + std::to_string(pending_.size()) + " changes failed (" + error +
            "); they stay queued for the next save");
        failing_ = true;
        return false;
    }
    // Must run before the queue is cleared, since it reports the queue's size.
    if (failing_) Log("Preferences store: saving works again; " + std::to_string(pending_.size()) + " queued changes committed");
    failing_ = false;
    pending_.clear();
    return true;
}

void ApplyPrefsChanges(PrefsMap& map, const std::vector<PrefsChange>& changes) {
    for (const PrefsChange& c : changes) {
        switch (c.kind) {
            case PrefsChange::Kind::Set: map[c.key] = c.value; break;
            case PrefsChange::Kind::Delete: map.erase(c.key); break;
            case PrefsChange::Kind::DeleteAll: map.clear(); break;
        }
    }
}

// The base is initialised before backing_, so the map is copied into the view before the pointer
// is moved from.
MemoryPrefsStore::MemoryPrefsStore(Backing backing) : PrefsStore(*backing), backing_(std::move(backing)) {}

bool MemoryPrefsStore::Commit(const std::vector<PrefsChange>& changes, std::string& error) {
    if (failCommits_) {
        error = "commits are set to fail";
        return false;
    }
    ApplyPrefsChanges(*backing_, changes);
    return true;
}

namespace {
std::unique_ptr<PrefsStore>& current() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    return store;
}
}  // namespace

// The reference is valid only until the current store is replaced.
PrefsStore& Prefs::Current() { return *current(); }

void Prefs::UseMemory() { current() = std::make_unique<MemoryPrefsStore>(); }

bool Prefs::OpenFile(const std::string& dir, std::string& error, PrefsOpenFailure* failure) {
    // The old store is still alive here and keeps its folder lock, so reopening the same folder
    // needs Close or UseMemory first.
    auto store = SqlitePrefsStore::Open(dir, error, 2000, failure);
    if (!store) return false;
    current() = std::move(store);
    return true;
}

// The store must not be null, as Current dereferences it unchecked.
void Prefs::Use(std::unique_ptr<PrefsStore> store) { current() = std::move(store); }

bool Prefs::Close() {
    // Saving comes first because UseMemory destroys the store and its queue.
    const bool saved = current()->Save();
    UseMemory();
    return saved;
}

}  // namespace engine
