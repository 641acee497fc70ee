#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/SaveFile.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

constexpr int kDiedAtFailPoint = 42;

// Runs `work` in a child process that dies at the fail point, as a crash between writing the
// temporary file and renaming it would; returns the child's exit code.
template <class Work>
int RunInChildThatDiesBeforeRename(Work work) {
    pid_t pid = ::fork();
    if (pid == 0) {
        SetAtomicWriteFailPoint([](const std::filesystem::path&) { ::_exit(kDiedAtFailPoint); });
        try {
            work();
        } catch (...) {
        }
        ::_exit(1);  // the fail point was never reached
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveFileCrash, KillBetweenWriteAndRenameLeavesTheOldFile) {
    engine::testing::TempDir dir;
    const auto path = dir.path() / "zorbyData.bin";
    {
        SaveFile save(path);
        save.Set("PlayerConfig", {{"gold", 100}, {"armyCells", {{{"armyID", 1}, {"count", 2}}}}});
        ASSERT_TRUE(save.Sync());
    }

    int code = RunInChildThatDiesBeforeRename([&] {
        SaveFile save(path);
        save.Load();
        save.Set("PlayerConfig", {{"gold", 999}});
        save.Set("GlobalConfig", {{"isSoundOn", false}});
        save.Sync();
    });
    ASSERT_EQ(code, kDiedAtFailPoint);
    ASSERT_TRUE(std::filesystem::exists(AtomicTempPath(path))) << "the child should have left its temporary file";

    // The old content is whole, and the leftover neither confuses loading nor the next sync.
    SaveFile save(path);
    ASSERT_EQ(save.Load(), SaveLoadStatus::Ok);
    EXPECT_EQ(save.Get("PlayerConfig")["gold"], 100);
    EXPECT_EQ(save.Get("PlayerConfig")["armyCells"][0]["count"], 2);
    EXPECT_FALSE(save.Has("GlobalConfig"));

    save.Set("PlayerConfig", {{"gold", 150}});
    ASSERT_TRUE(save.Sync()) << save.lastError();
    EXPECT_FALSE(std::filesystem::exists(AtomicTempPath(path)));
    SaveFile after(path);
    ASSERT_EQ(after.Load(), SaveLoadStatus::Ok);
    EXPECT_EQ(after.Get("PlayerConfig")["gold"], 150);
}

}  // namespace
