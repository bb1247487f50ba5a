// The preferences store kept in an SQLite file (WAL journal, one transaction per Save()).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore : public PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    // Held with an exclusive flock for the store's whole life: one process per data folder.
    static constexpr const char* kLockFileName = "prefs.lock";

    // Opens dir/prefs.sqlite3, creating the directory and the file when needed, and reads every
    // entry into memory. A file that is not a readable store (not a database, damaged, another
    // schema) is moved aside as "prefs.sqlite3.broken-YYYYMMDD-HHMMSS" (with its -wal and -shm
    // files), logged, and a fresh store is started. Other failures (no permission, disk errors, a
    // folder another process holds) leave the file alone and return nullptr with `error` and,
    // when asked, `failure`. `busyTimeoutMs` bounds how long a commit waits for another
    // connection's lock.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& dir, std::string& error,
                                                  int busyTimeoutMs = 2000, PrefsOpenFailure* failure = nullptr);
    ~SqlitePrefsStore() override;

    const std::filesystem::path& path() const { return path_; }

protected:
    bool Commit(const std::vector<PrefsChange>& changes, std::string& error) override;

private:
    struct Statements;
    SqlitePrefsStore(sqlite3* db, PrefsMap loaded, std::filesystem::path path, std::unique_ptr<Statements> statements,
                     int lockFd);

    sqlite3* db_;
    std::filesystem::path path_;
    std::unique_ptr<Statements> statements_;
    int lockFd_;  // the folder's lock, released when the store closes
};

}  // namespace engine
