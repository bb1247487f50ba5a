// The SQLite backend of the preferences store: opening (and setting aside broken files), loading, committing.
#include "engine/prefs/sqlite_prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/datetime.h"
#include "engine/core/log.h"
#include "engine/time/clocks.h"

namespace engine {

// Every statement that touches keys or values binds them as parameters; SQL is never built from data.
struct SqlitePrefsStore::Statements {
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setText = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {setInt, setText, remove, removeAll}) sqlite3_finalize(s);
    }
};

namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") STRICT";

// Why an open failed: a file that is not a readable store is set aside; anything else (permissions,
// disk errors, a lock held elsewhere) says nothing about the file, so it is left where it is.
enum class Failure { None, BrokenFile, ReadOnly, DiskFull, Other };

struct Attempt {
    Failure failure = Failure::None;
    std::string reason;
    sqlite3* db = nullptr;
    PrefsMap entries;
};

Failure Classify(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Failure::BrokenFile;
        case SQLITE_READONLY: return Failure::ReadOnly;
        case SQLITE_FULL: return Failure::DiskFull;
        default: return Failure::Other;
    }
}

// The words a player reads for the failures that are about the place, not the file.
const char* Words(Failure f) {
    switch (f) {
        case Failure::ReadOnly: return "the save folder is read-only";
        case Failure::DiskFull: return "the disk is full";
        default: return nullptr;
    }
}

// SQLite reports a full disk or a read-only mount as a plain I/O error when it hits them while
// setting up its journal; the folder itself tells which.
Failure FromPlace(const std::filesystem::path& dir, Failure reported) {
    if (reported == Failure::BrokenFile) return reported;
    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) return reported;
    if (fs.f_flag & ST_RDONLY) return Failure::ReadOnly;
    constexpr unsigned long long kRoomForACommit = 256 * 1024;
    if (static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kRoomForACommit) return Failure::DiskFull;
    return reported;
}

PrefsOpenFailure Public(Failure f) {
    switch (f) {
        case Failure::None: return PrefsOpenFailure::None;
        case Failure::ReadOnly: return PrefsOpenFailure::ReadOnly;
        case Failure::DiskFull: return PrefsOpenFailure::DiskFull;
        default: return PrefsOpenFailure::Other;
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    int step() { return rc_ = sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string Text(sqlite3_stmt* s, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

bool FailWith(Attempt& a, sqlite3* db, int rc, const std::string& what) {
    a.failure = Classify(rc);
    a.reason = what + ": " + sqlite3_errmsg(db);
    return false;
}

// Runs a fixed statement that returns at most one row; `row` receives its first column as text.
bool Query(Attempt& a, sqlite3* db, const char* sql, std::string* row = nullptr) {
    Statement s(db, sql);
    if (!s.ok()) return FailWith(a, db, s.rc(), sql);
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        if (row) *row = Text(s.get(), 0);
    } else if (rc != SQLITE_DONE) {
        return FailWith(a, db, rc, sql);
    }
    return true;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

bool CheckIntegrity(Attempt& a, sqlite3* db) {
    Statement s(db, "PRAGMA integrity_check");
    if (!s.ok()) return FailWith(a, db, s.rc(), "integrity check");
    const int rc = s.step();
    if (rc != SQLITE_ROW) return FailWith(a, db, rc, "integrity check");
    const std::string first = Text(s.get(), 0);
    if (first == "ok") return true;  // a healthy file gives exactly this one row
    a.failure = Failure::BrokenFile;
    a.reason = "integrity check failed: " + first;
    return false;
}

bool EnsureSchema(Attempt& a, sqlite3* db) {
    std::string version, tables;
    if (!Query(a, db, "PRAGMA user_version", &version)) return false;
    if (!Query(a, db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", &tables)) return false;
    if (version == "0" && tables == "0") {
        std::string error;
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema + "; PRAGMA user_version = " +
                                   std::to_string(kSchemaVersion) + "; COMMIT;";
        if (Exec(db, create.c_str(), error)) return true;
        Exec(db, "ROLLBACK", error);
        a.failure = Failure::Other;
        a.reason = "creating the store: " + error;
        return false;
    }
    if (version != std::to_string(kSchemaVersion)) {
        a.failure = Failure::BrokenFile;
        a.reason = "not a preferences store of this game (schema version " + version + ", " + tables + " tables)";
        return false;
    }
    return true;
}

bool LoadEntries(Attempt& a, sqlite3* db) {
    Statement s(db, "SELECT key, int_value, text_value FROM prefs");
    if (!s.ok()) {
        // The schema version matched but the table does not: the file is not ours.
        a.failure = (s.rc() & 0xFF) == SQLITE_ERROR ? Failure::BrokenFile : Classify(s.rc());
        a.reason = std::string("reading the entries: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        std::string key = Text(row, 0);
        const int intType = sqlite3_column_type(row, 1);
        const int textType = sqlite3_column_type(row, 2);
        const sqlite3_int64 number = sqlite3_column_int64(row, 1);
        if (intType == SQLITE_INTEGER && textType == SQLITE_NULL && number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            a.entries[std::move(key)] = static_cast<int32_t>(number);
        } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
            a.entries[std::move(key)] = Text(row, 2);
        } else {
            a.failure = Failure::BrokenFile;
            a.reason = "the entry \"" + key + "\" holds no valid value";
            return false;
        }
    }
    if (rc != SQLITE_DONE) return FailWith(a, db, rc, "reading the entries");
    return true;
}

Attempt TryOpen(const std::filesystem::path& file, int busyTimeoutMs) {
    Attempt a;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK || FailWith(a, db, rc, "opening");
    if (ok && sqlite3_db_readonly(db, "main") == 1) {
        // SQLite falls back to reading a file it may not write; a store that cannot save is no store.
        a.failure = Failure::ReadOnly;
        a.reason = "the file cannot be written";
        ok = false;
    }
    if (ok) {
        // Until the file has proved readable, closing must not fold away or delete its -wal file:
        // a file that is set aside keeps everything it had.
        int persistWal = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Read before writing anything, so a file that is not ours is set aside untouched.
        ok = CheckIntegrity(a, db) && EnsureSchema(a, db) && LoadEntries(a, db);
        std::string mode;
        // WAL with synchronous=NORMAL: a commit is atomic and survives the process being killed.
        ok = ok && Query(a, db, "PRAGMA journal_mode = WAL", &mode);
        if (ok && mode != "wal") {
            a.failure = Failure::Other;
            a.reason = "the file refuses the WAL journal (mode " + mode + ")";
            ok = false;
        }
        ok = ok && Query(a, db, "PRAGMA synchronous = NORMAL");
        persistWal = 0;
        if (ok) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    }
    if (!ok) {
        sqlite3_close_v2(db);
        a.entries.clear();
        return a;
    }
    a.db = db;
    return a;
}

std::string BrokenName(const std::filesystem::path& file) {
    const DateTime now = Clocks::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    const std::string base = file.string() + ".broken-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(name, ec) || std::filesystem::exists(name + "-wal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Renames the file and its journal files so they can still be opened together; never deletes.
bool MoveAside(const std::filesystem::path& file, std::string& movedTo, std::string& error) {
    movedTo = BrokenName(file);
    std::error_code ec;
    std::filesystem::rename(file, movedTo, ec);
    if (ec) {
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::rename(side, movedTo + suffix, ec);
        if (ec) {
            error = "cannot move " + side.string() + " aside: " + ec.message();
            return false;
        }
    }
    return true;
}

// Every entry of a file that failed its checks that can still be read, row by row, without an
// index and without writing to it; a row that is not a valid entry is left behind.
PrefsMap Salvage(const std::filesystem::path& file) {
    PrefsMap rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        Statement s(db, "SELECT key, int_value, text_value FROM prefs NOT INDEXED");
        const bool prepared = s.ok();
        while (prepared && s.step() == SQLITE_ROW) {
            sqlite3_stmt* row = s.get();
            if (sqlite3_column_type(row, 0) != SQLITE_TEXT) continue;
            const int intType = sqlite3_column_type(row, 1), textType = sqlite3_column_type(row, 2);
            const sqlite3_int64 number = sqlite3_column_int64(row, 1);
            if (intType == SQLITE_INTEGER && textType == SQLITE_NULL && number >= std::numeric_limits<int32_t>::min() &&
                number <= std::numeric_limits<int32_t>::max())
                rows.emplace(Text(row, 0), static_cast<int32_t>(number));
            else if (intType == SQLITE_NULL && textType == SQLITE_TEXT)
                rows.emplace(Text(row, 0), Text(row, 2));
        }
    }
    sqlite3_close_v2(db);
    return rows;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt*& out, std::string& error) {
    if (sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK) return true;
    error = std::string("preparing \"") + sql + "\": " + sqlite3_errmsg(db);
    return false;
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& dir, std::string& error,
                                                         int busyTimeoutMs, PrefsOpenFailure* failure) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data directory " + dir.string() + ": " + ec.message();
        return nullptr;
    }
    auto fail = [&](PrefsOpenFailure why, std::string text) -> std::unique_ptr<SqlitePrefsStore> {
        if (failure) *failure = why;
        error = std::move(text);
        return nullptr;
    };
    if (failure) *failure = PrefsOpenFailure::None;
    if ((::access(dir.c_str(), W_OK) != 0 && errno != ENOENT) || FromPlace(dir, Failure::None) == Failure::ReadOnly)
        return fail(PrefsOpenFailure::ReadOnly, "cannot open the saves in " + dir.string() + ": the save folder is read-only");

    // One process per data folder: the last to quit would otherwise erase the other's progress.
    const std::filesystem::path lockPath = dir / kLockFileName;
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        const int e = errno;
        if (e == EROFS || e == EACCES || e == EPERM)
            return fail(PrefsOpenFailure::ReadOnly, "cannot open the saves in " + dir.string() + ": the save folder is read-only");
        if (e == ENOSPC || e == EDQUOT)
            return fail(PrefsOpenFailure::DiskFull, "cannot open the saves in " + dir.string() + ": the disk is full");
        return fail(PrefsOpenFailure::Other, "cannot open " + lockPath.string() + ": " + std::strerror(e));
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(lockFd);
        if (e == EWOULDBLOCK)
            return fail(PrefsOpenFailure::Locked, "another Tarnvale is already running on the saves in " + dir.string());
        return fail(PrefsOpenFailure::Other, "cannot lock " + lockPath.string() + ": " + std::strerror(e));
    }
    auto unlockAndFail = [&](PrefsOpenFailure why, std::string text) {
        ::close(lockFd);
        return fail(why, std::move(text));
    };

    const std::filesystem::path file = dir / kFileName;
    Attempt a = TryOpen(file, busyTimeoutMs);
    PrefsMap salvaged;
    bool recovered = false;
    if (a.failure == Failure::BrokenFile) {
        // A file that fails its checks may still hold readable rows (a damaged free page, one bad
        // entry): they are copied into the fresh store, and the file is kept whole either way.
        salvaged = Salvage(file);
        std::string movedTo;
        if (!MoveAside(file, movedTo, error)) return unlockAndFail(PrefsOpenFailure::Other, error);
        Log("Preferences store " + file.string() + " cannot be read (" + a.reason + "); moved aside to " + movedTo +
            (salvaged.empty() ? std::string(" and started afresh")
                              : "; " + std::to_string(salvaged.size()) + " entries that still read are carried over"));
        recovered = true;
        a = TryOpen(file, busyTimeoutMs);
    }
    if (a.failure != Failure::None) {
        a.failure = FromPlace(dir, a.failure);
        if (const char* words = Words(a.failure))
            return unlockAndFail(Public(a.failure), "cannot open the saves in " + dir.string() + ": " + words + " (" + a.reason + ")");
        return unlockAndFail(Public(a.failure), "preferences store " + file.string() + ": " + a.reason);
    }
    auto statements = std::make_unique<Statements>();
    if (!Prepare(a.db, "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)", statements->setInt, error) ||
        !Prepare(a.db, "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)", statements->setText, error) ||
        !Prepare(a.db, "DELETE FROM prefs WHERE key = ?1", statements->remove, error) ||
        !Prepare(a.db, "DELETE FROM prefs", statements->removeAll, error)) {
        statements.reset();
        sqlite3_close_v2(a.db);
        return unlockAndFail(PrefsOpenFailure::Other, error);
    }
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(a.db, std::move(a.entries), file, std::move(statements), lockFd));
    if (recovered) {
        for (const auto& [key, value] : salvaged) {
            if (const int32_t* i = std::get_if<int32_t>(&value)) store->SetInt(key, *i);
            else store->SetString(key, std::get<std::string>(value));
        }
        store->Save();  // a failed commit keeps them queued, and in the view, for the next save
        store->SetRecovery(salvaged.empty() ? PrefsRecovery::StartedAfresh : PrefsRecovery::Salvaged, salvaged.size());
    }
    return store;
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, PrefsMap loaded, std::filesystem::path path, std::unique_ptr<Statements> statements,
                                   int lockFd)
    : PrefsStore(std::move(loaded)), db_(db), path_(std::move(path)), statements_(std::move(statements)), lockFd_(lockFd) {}

SqlitePrefsStore::~SqlitePrefsStore() {
    statements_.reset();
    sqlite3_close_v2(db_);
    ::close(lockFd_);  // after the database, so no other process opens it while this one still writes
}

bool SqlitePrefsStore::Commit(const std::vector<PrefsChange>& changes, std::string& error) {
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
    for (const PrefsChange& c : changes) {
        sqlite3_stmt* s = nullptr;
        switch (c.kind) {
            case PrefsChange::Kind::Set:
                if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
                    s = statements_->setInt;
                    sqlite3_bind_int64(s, 2, *i);
                } else {
                    const std::string& text = std::get<std::string>(c.value);
                    s = statements_->setText;
                    // The change outlives the statement's step, so SQLite need not copy the text.
                    sqlite3_bind_text64(s, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
                }
                sqlite3_bind_text64(s, 1, c.key.data(), c.key.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            case PrefsChange::Kind::Delete:
                s = statements_->remove;
                sqlite3_bind_text64(s, 1, c.key.data(), c.key.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            case PrefsChange::Kind::DeleteAll: s = statements_->removeAll; break;
        }
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) error = std::string("writing \"") + c.key + "\": " + sqlite3_errmsg(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) {
            std::string ignored;
            Exec(db_, "ROLLBACK", ignored);
            return false;
        }
    }
    if (Exec(db_, "COMMIT", error)) return true;
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", ignored);
    return false;
}

}  // namespace engine
