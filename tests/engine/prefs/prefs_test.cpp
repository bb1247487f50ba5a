// Tests of the preferences store: both backends alike, persistence, failed commits and broken files.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs_store.h"
#include "engine/time/clocks.h"
#include "support/program.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Puts both store backends through one set of expectations, then turns to what is particular to
// each: simulated commit failures in memory; write locks, damaged files and folder ownership for
// SQLite. Most cases follow one path: open a store, change it, save or drop it, then open a second
// one on the same backing map or folder and compare its entries. An SQLite store has to be
// destroyed before its folder is opened again, which is why the first store often lives in an
// inner block or is reset. The last cases drive the process-wide current store, which they hand
// back as a memory store.
enum class Backend { Memory, Sqlite };

// GoogleTest calls this for each parameter and puts the result at the end of the test name, so it
// must be unique and made of letters, digits or underscores.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Memory ? "Memory" : "Sqlite";
}

// Opens a store of the backend under test; a second Open() sees what the first one committed,
// as reopening a file after a restart would.
class PrefsBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    // A failed SQLite open is reported with EXPECT_TRUE because ASSERT_TRUE compiles only in
    // functions returning void.
    std::unique_ptr<PrefsStore> Open() {
        if (GetParam() == Backend::Memory) return std::make_unique<MemoryPrefsStore>(backing_);
        std::string error;
        auto store = SqlitePrefsStore::Open(dir_.path(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // GoogleTest builds a new fixture for each test, so the folder and the map start fresh, yet
    // outlive the stores a test body opens and drops.
    TempDir dir_;
    MemoryPrefsStore::Backing backing_ = std::make_shared<PrefsMap>();
};

TEST_P(PrefsBackendTest, ReadsSeeWritesAtOnceWithTypedDefaults) {
    auto prefs = Open();
    EXPECT_FALSE(prefs->HasKey("Music"));
    EXPECT_EQ(prefs->GetInt("Music"), 0);
    EXPECT_EQ(prefs->GetInt("Music", 1), 1);
    EXPECT_EQ(prefs->GetString("Language"), "");
    EXPECT_EQ(prefs->GetString("Language", "en"), "en");

    prefs->SetInt("Music", -5);
    prefs->SetString("Language", "de");
    EXPECT_TRUE(prefs->HasKey("Music"));
    EXPECT_EQ(prefs->GetInt("Music", 1), -5);
    EXPECT_EQ(prefs->GetString("Language"), "de");
    // A key holds one type; asking for the other gives the default.
    EXPECT_EQ(prefs->GetString("Music", "none"), "none");
    EXPECT_EQ(prefs->GetInt("Language", 7), 7);
    // Setting the other type replaces the value.
    prefs->SetString("Music", "loud");
    EXPECT_EQ(prefs->GetInt("Music", 3), 3);
    EXPECT_EQ(prefs->GetString("Music"), "loud");

    prefs->DeleteKey("Music");
    EXPECT_FALSE(prefs->HasKey("Music"));
    // Deleting a key that was not set must be harmless.
    prefs->DeleteKey("never there");
    prefs->DeleteAll();
    EXPECT_TRUE(prefs->Entries().empty());
}

TEST_P(PrefsBackendTest, SavedValuesComeBackVerbatim) {
    // The values aim at what a store could mangle: both ends of the int32 range, an empty key, SQL
    // text and placeholders in keys and values, and a zero byte. That last string passes its
    // length 3, since the plain constructor would stop at the zero and keep just "a".
    const PrefsMap values = {
        {"tarnvale.data", std::string(200'000, 'Q')},
        {"int min", std::numeric_limits<int32_t>::min()},
        {"int max", std::numeric_limits<int32_t>::max()},
        {"", std::string("empty key")},
        {"empty value", std::string()},
        {"x'); DROP TABLE prefs; --", std::string("'; DELETE FROM prefs; --")},
        {"quote \" and ' and ?1 and %s", int32_t{42}},
        {"Language", std::string("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")},
        {"zero byte", std::string("a\0b", 3)},
    };
    {
        // The block ends this store's life before the reopening below; an SQLite folder still held
        // by one store is refused to a second.
        auto prefs = Open();
        prefs->SetInt("deleted later", 1);
        for (const auto& [key, value] : values) {
            if (const int32_t* i = std::get_if<int32_t>(&value)) prefs->SetInt(key, *i);
            else prefs->SetString(key, std::get<std::string>(value));
        }
        // A key set and deleted before the first save must leave no trace; the comparison of the
        // whole map below would show it.
        prefs->DeleteKey("deleted later");
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(prefs->PendingChanges(), 0u);
    }
    auto again = Open();
    EXPECT_EQ(again->Entries(), values);
}

TEST_P(PrefsBackendTest, UnsavedChangesAreLostWithTheStore) {
    {
        auto prefs = Open();
        prefs->SetInt("kept", 1);
        ASSERT_TRUE(prefs->Save());
        prefs->SetInt("lost", 2);
        prefs->SetInt("kept", 3);
        prefs->DeleteAll();
        // DeleteAll makes the two queued sets pointless, so one change is left in the queue
        // instead of three.
        EXPECT_EQ(prefs->PendingChanges(), 1u);
    }  // gone without Save(), as when the process is killed
    auto again = Open();
    EXPECT_EQ(again->Entries(), (PrefsMap{{"kept", 1}}));
}

TEST_P(PrefsBackendTest, ReplaysQueuedChangesInOrder) {
    {
        auto prefs = Open();
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 1);
        ASSERT_TRUE(prefs->Save());
        // From here the order decides the result. DeleteAll drops the saved a and b, a then goes
        // from 2 to deleted to "three", and c is set and deleted again, so a single entry is left.
        // Replaying DeleteAll last would lose a, and skipping it would bring b back.
        prefs->DeleteAll();
        prefs->SetInt("a", 2);
        prefs->DeleteKey("a");
        prefs->SetString("a", "three");
        prefs->SetInt("c", 4);
        prefs->DeleteKey("c");
        ASSERT_TRUE(prefs->Save());
    }
    auto again = Open();
    EXPECT_EQ(again->Entries(), (PrefsMap{{"a", std::string("three")}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest, ::testing::Values(Backend::Memory, Backend::Sqlite), BackendName);

TEST(MemoryPrefsStore, AFailedCommitIsLoggedAndKeepsTheChangesQueued) {
    // The test keeps its own pointer to the backing map, so it can look at what was committed
    // without going through the store.
    auto backing = std::make_shared<PrefsMap>();
    MemoryPrefsStore prefs(backing);
    prefs.SetInt("Gold", 5);
    prefs.SetFailCommits(true);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.contains("saving 1 changes failed"));
    EXPECT_TRUE(backing->empty());
    EXPECT_EQ(prefs.GetInt("Gold"), 5);
    EXPECT_TRUE(prefs.Failing());
    // Saves that keep failing (a full disk for an hour) queue each key once, at its latest value.
    for (int32_t i = 0; i < 1000; ++i) {
        prefs.SetString("tarnvale.data", "blob " + std::to_string(i));
        EXPECT_FALSE(prefs.Save());
    }
    // One entry for Gold and one for tarnvale.data, although the latter was set 1000 times.
    EXPECT_EQ(prefs.PendingChanges(), 2u);
    prefs.SetFailCommits(false);
    prefs.SetInt("Prestiges", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Failing());
    // The first save that succeeds writes the old queue together with the new change, and the blob
    // is the last of the 1000.
    EXPECT_EQ(*backing, (PrefsMap{{"Gold", 5}, {"Prestiges", 1}, {"tarnvale.data", std::string("blob 999")}}));
}

// The file must not be opened by a connection that the test does not control, so this one is raw.
sqlite3* RawOpen(const fs::path& file) {
    // The caller owns the connection and has to close it with sqlite3_close.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    return db;
}

TEST(SqlitePrefsStore, AFailedCommitKeepsTheChangesForTheNextSave) {
    TempDir dir;
    std::string error;
    // The short busy timeout lets the save that meets the lock below give up quickly.
    auto prefs = SqlitePrefsStore::Open(dir.path(), error, /*busyTimeoutMs=*/20);
    ASSERT_TRUE(prefs) << error;
    prefs->SetString("tarnvale.data", "blob");
    prefs->SetString("tarnvale.time", "clock");

    // Another connection holds the write lock, so the commit cannot happen.
    sqlite3* other = RawOpen(prefs->path());
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(prefs->Save());
    EXPECT_TRUE(log.contains("saving 2 changes failed")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(prefs->PendingChanges(), 2u);
    // The lock has to be released before the retry, or the second save would fail like the first.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(prefs->Save());
    prefs.reset();
    auto again = SqlitePrefsStore::Open(dir.path(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Entries(), (PrefsMap{{"tarnvale.data", std::string("blob")}, {"tarnvale.time", std::string("clock")}}));
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites part of an existing file in place.
void Overwrite(const fs::path& file, const std::string& bytes, std::streamoff at) {
    // Opening with both in and out keeps the existing contents; out alone would truncate the file
    // and leave just the patch.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes 200 entries of 100 bytes each, more than one 4096-byte page can hold, and closes the
// store on return so that the damage is done to a file no store has open.
void MakeGoodStore(const fs::path& dir) {
    std::string error;
    auto prefs = SqlitePrefsStore::Open(dir, error);
    ASSERT_TRUE(prefs) << error;
    for (int i = 0; i < 200; ++i) prefs->SetString("key " + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(prefs->Save());
}

// The page number of the first free-list trunk page of a store (0 when none), from the file's header.
uint32_t FirstFreePage(const fs::path& file) {
    const std::string header = ReadFile(file).substr(0, 100);
    if (header.size() < 36) return 0;
    uint32_t page = 0;
    // SQLite stores the number big-endian in bytes 32 to 35: 0, 0, 1, 2 gives 1 * 256 + 2 = 258.
    // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    for (int i = 32; i < 36; ++i) page = (page << 8) | static_cast<unsigned char>(header[i]);
    return page;
}

TEST(SqlitePrefsStore, SetsAsideAFileItCannotReadAndCarriesOverWhatStillReads) {
    const struct {
        const char* name;
        std::function<void(const fs::path& dir)> damage;
        size_t readable;  // entries that still read and come over into the fresh store
    } cases[] = {
        {"garbage bytes",
         [](const fs::path& dir) {
             WriteFile(dir / "prefs.sqlite3", std::string(5000, '\x5A'));
             WriteFile(dir / "prefs.sqlite3-wal", "not a journal either");
         },
         0},
        {"a damaged page",
         [](const fs::path& dir) {
             MakeGoodStore(dir);
             Overwrite(dir / "prefs.sqlite3", std::string(4096, '\xFF'), 4096);  // the table's first page
         },
         0},
        {"another program's database",
         [](const fs::path& dir) {
             sqlite3* db = RawOpen(dir / "prefs.sqlite3");
             // This is a sound SQLite file, but it has no prefs table, so it must be set aside
             // like a damaged one with nothing carried over.
             sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         0},
        {"an entry of the wrong type",
         [](const fs::path& dir) {
             MakeGoodStore(dir);
             sqlite3* db = RawOpen(dir / "prefs.sqlite3");
             // 4294967296 is 2 to the power of 32, too big for an int32; cut to 32 bits it would
             // pass as 0. This one entry must be dropped and the other 199 kept.
             sqlite3_exec(db, "UPDATE prefs SET int_value = 4294967296, text_value = NULL WHERE key = 'key 7'", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         199},
        {"a damaged free page",
         [](const fs::path& dir) {
             MakeGoodStore(dir);
             sqlite3* db = RawOpen(dir / "prefs.sqlite3");
             // substr counts from 1, so "key 50" yields "50", and the cast makes the comparison
             // numeric. Keys 0 to 49 stay, and the 150 deleted rows free whole pages. The
             // checkpoint brings the change into the main file, where the header is read and the
             // page overwritten directly.
             sqlite3_exec(db, "DELETE FROM prefs WHERE CAST(substr(key, 5) AS INTEGER) >= 50; PRAGMA wal_checkpoint(TRUNCATE)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             const uint32_t page = FirstFreePage(dir / "prefs.sqlite3");
             // 0 would mean that no page was freed and would make the offset below meaningless;
             // page 1 holds the file header and cannot be free.
             ASSERT_GT(page, 1u);
             // Pages count from 1, so page 3, for example, starts at byte 8192.
             Overwrite(dir / "prefs.sqlite3", std::string(4096, '\xA5'), std::streamoff(page - 1) * 4096);
         },
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir.path());
        // Both files are copied into memory before Open, which moves them away.
        const std::string damaged = ReadFile(dir.path() / "prefs.sqlite3");
        const bool hadWal = fs::exists(dir.path() / "prefs.sqlite3-wal");
        const std::string wal = hadWal ? ReadFile(dir.path() / "prefs.sqlite3-wal") : "";

        // The virtual time fixes the stamp in the name of the file set aside: 4:23:28 on 23
        // December 2026 becomes 20261223-042328.
        Clocks::UseVirtual(DateTime(2026, 12, 23, 4, 23, 28), 100);
        LogCapture log;
        std::string error;
        auto prefs = SqlitePrefsStore::Open(dir.path(), error);
        // The real clock returns before the ASSERT below, which could leave the test early and
        // pass the virtual time on to later tests.
        Clocks::UseReal();
        ASSERT_TRUE(prefs) << error;

        // The old file is kept, byte for byte, under a dated name, and one line says so.
        const fs::path aside = dir.path() / "prefs.sqlite3.broken-20261223-042328";
        EXPECT_TRUE(ReadFile(aside) == damaged) << "the file set aside differs from the broken one";
        // SQLite finds a journal by the database's name plus "-wal", so the pair has to be renamed
        // alike to stay together.
        if (hadWal) {
            EXPECT_TRUE(ReadFile(aside.string() + "-wal") == wal) << "its journal went with it, unchanged";
        }
        ASSERT_EQ(log.count("moved aside to " + aside.string()), 1u) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(log.contains("cannot be read"));

        // The fresh store holds what still read, committed, and says what happened.
        EXPECT_EQ(prefs->Entries().size(), c.readable);
        EXPECT_EQ(prefs->SalvagedEntries(), c.readable);
        EXPECT_EQ(prefs->Recovery(), c.readable ? PrefsRecovery::Salvaged : PrefsRecovery::StartedAfresh);
        // Salvaged entries are already committed rather than waiting for the next Save.
        EXPECT_EQ(prefs->PendingChanges(), 0u);
        if (c.readable) {
            // Key 1 survives in both cases that keep something: it is neither the altered key 7
            // nor among the deleted keys from 50 up.
            EXPECT_EQ(prefs->GetString("key 1"), std::string(100, 'v'));
        }
        prefs->SetInt("Gold", 9);
        ASSERT_TRUE(prefs->Save());
        prefs.reset();
        auto again = SqlitePrefsStore::Open(dir.path(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->GetInt("Gold"), 9);
        // The salvaged entries plus Gold; Recovery is None this time because it describes this
        // opening, not the earlier one.
        EXPECT_EQ(again->Entries().size(), c.readable + 1);
        EXPECT_EQ(again->Recovery(), PrefsRecovery::None);
    }
}

TEST(SqlitePrefsStore, KeepsEveryBrokenFileWhenItHappensTwiceInASecond) {
    TempDir dir;
    LogCapture log;
    Clocks::UseVirtual(DateTime(2026, 12, 23, 4, 23, 28), 100);
    for (int i = 0; i < 2; ++i) {
        // The fill letter tells the two broken files apart: 'a' in the first round, 'b' in the
        // second, where it overwrites the fresh store left by the first.
        WriteFile(dir.path() / "prefs.sqlite3", std::string(600, static_cast<char>('a' + i)));
        std::string error;
        // The returned store is a temporary that closes at the end of the statement, so the folder
        // is free for the next round.
        EXPECT_TRUE(SqlitePrefsStore::Open(dir.path(), error)) << error;
    }
    Clocks::UseReal();
    EXPECT_TRUE(ReadFile(dir.path() / "prefs.sqlite3.broken-20261223-042328") == std::string(600, 'a'));
    EXPECT_TRUE(ReadFile(dir.path() / "prefs.sqlite3.broken-20261223-042328-2") == std::string(600, 'b'));
    EXPECT_EQ(log.count("moved aside"), 2u);
}

TEST(SqlitePrefsStore, LeavesAloneAFileItCannotOpenForOtherReasons) {
    TempDir dir;
    // A directory in the file's place makes opening fail without any broken data to rescue, so
    // Open must report the error and move nothing.
    fs::create_directories(dir.path() / "prefs.sqlite3");  // not a file at all
    LogCapture log;
    std::string error;
    EXPECT_FALSE(SqlitePrefsStore::Open(dir.path(), error));
    EXPECT_NE(error.find("prefs.sqlite3"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "prefs.sqlite3"));
    EXPECT_FALSE(log.contains("moved aside"));
}

TEST(Prefs, OpenFileCreatesTheDirectoryAndCloseCommits) {
    TempDir root;
    const fs::path dir = root.path() / "data" / "tarnvale";
    std::string error;
    ASSERT_TRUE(Prefs::OpenFile(dir.string(), error)) << error;
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.sqlite3"));
    Prefs::Current().SetInt("HapticFeedback", 1);
    // Save was not called, so finding the value after the reopening below shows that Close
    // commits.
    Prefs::Close();
    EXPECT_FALSE(Prefs::Current().HasKey("HapticFeedback")) << "after Close the current store is an empty memory store";

    ASSERT_TRUE(Prefs::OpenFile(dir.string(), error)) << error;
    EXPECT_EQ(Prefs::Current().GetInt("HapticFeedback"), 1);
    // The current store is shared by the whole process; switching to memory lets go of the file
    // before the temporary folder goes out of scope.
    Prefs::UseMemory();
}

TEST(Prefs, OpenFileFailsWithoutReplacingTheCurrentStore) {
    TempDir root;
    WriteFile(root.path() / "plain file", "x");
    Prefs::UseMemory();
    Prefs::Current().SetInt("marker", 1);
    std::string error;
    // A path below a plain file cannot be created as a directory, which makes the opening fail.
    EXPECT_FALSE(Prefs::OpenFile((root.path() / "plain file" / "below").string(), error));
    EXPECT_FALSE(error.empty());
    // The marker shows that the store from before the failed call is still the current one.
    EXPECT_EQ(Prefs::Current().GetInt("marker"), 1);
    Prefs::UseMemory();
}

TEST(SqlitePrefsStore, AFolderHeldByAnotherStoreIsRefusedUntilItCloses) {
    TempDir dir;
    std::string error;
    auto first = SqlitePrefsStore::Open(dir.path(), error);
    ASSERT_TRUE(first) << error;
    first->SetInt("Gold", 3);
    ASSERT_TRUE(first->Save());

    PrefsOpenFailure failure = PrefsOpenFailure::None;
    EXPECT_FALSE(SqlitePrefsStore::Open(dir.path(), error, 2000, &failure));
    EXPECT_EQ(failure, PrefsOpenFailure::Locked);
    EXPECT_NE(error.find("another Tarnvale is already running"), std::string::npos) << error;

    first.reset();
    auto second = SqlitePrefsStore::Open(dir.path(), error, 2000, &failure);
    ASSERT_TRUE(second) << error;
    // The variable still held Locked from the refused attempt, so this also checks that a
    // successful Open resets it.
    EXPECT_EQ(failure, PrefsOpenFailure::None);
    EXPECT_EQ(second->GetInt("Gold"), 3);
}

}  // namespace
}  // namespace engine
