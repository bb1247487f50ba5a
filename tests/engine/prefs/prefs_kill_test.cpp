// Kills a process that is saving preferences, again and again, and checks that no save is ever torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs_store.h"
#include "support/program.h"

extern char** environ;

namespace engine {
namespace {

std::string Repeated(int32_t counter) {
    const std::string digits = std::to_string(counter);
    std::string text;
    while (text.size() < 64 * 1024) text += digits;
    return text;
}

// Starts the writer; the destructor kills it if a failed assertion left it running.
class Writer {
public:
    explicit Writer(const std::string& dir) {
        std::string program = std::string(TARNVALE_TEST_HELPERS_DIR) + "/prefs_writer";
        std::string arg = dir;
        char* argv[] = {program.data(), arg.data(), nullptr};
        started_ = posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
    }
    ~Writer() {
        if (started_ && !reaped_) Kill();
    }
    bool started() const { return started_; }
    // SIGKILLs it; true when it was still running (it never stops by itself).
    bool Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = 0;
    bool started_ = false;
    bool reaped_ = false;
};

TEST(PrefsKill, AKilledSaveLandsWholeOrNotAtAll) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // Kills are timed from the writer's start-up, measured once: a slow machine or a sanitizer
    // build takes longer to reach its first save, and the kills must still land around it.
    int startupMs = 0;
    {
        testing_support::TempDir probe;
        Writer writer(probe.path().string());
        ASSERT_TRUE(writer.started());
        const auto begin = std::chrono::steady_clock::now();
        while (!std::filesystem::exists(probe.path() / "first-save-done") &&
               std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        startupMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - begin).count());
        writer.Kill();
    }
    std::uniform_int_distribution<int> delayMs(startupMs / 2 + 1, startupMs + 40);

    int withValues = 0;
    for (int round = 0; round < 6; ++round) {
        testing_support::TempDir dir;  // a fresh store every 50 kills, so some kills hit the first saves
        int32_t lastSeen = 0;
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + " kill " + std::to_string(i));
            Writer writer(dir.path().string());
            ASSERT_TRUE(writer.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            ASSERT_TRUE(writer.Kill()) << "the writer stopped by itself (it could not open or save)";

            LogCapture log;
            std::string error;
            auto prefs = SqlitePrefsStore::Open(dir.path(), error);
            ASSERT_TRUE(prefs) << error;
            EXPECT_FALSE(log.contains("moved aside")) << "a killed writer left a store that cannot be read";
            ASSERT_EQ(prefs->HasKey("a"), prefs->HasKey("b"));
            if (!prefs->HasKey("b")) {
                EXPECT_EQ(lastSeen, 0) << "a committed save disappeared";
                continue;
            }
            const int32_t counter = prefs->GetInt("b");
            ASSERT_EQ(prefs->GetString("a"), Repeated(counter)) << "torn save at counter " << counter;
            EXPECT_GE(counter, lastSeen) << "a committed save was lost";
            lastSeen = counter;
            ++withValues;
        }
    }
    // Most kills land after the first save; if none did, the test checked nothing.
    EXPECT_GT(withValues, 100);
}

}  // namespace
}  // namespace engine
