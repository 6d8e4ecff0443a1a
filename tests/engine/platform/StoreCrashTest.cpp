// A store write survives the process being killed right after the call returns, before
// the store is closed or its commit is synced (which happens off the caller's thread).
#include "reel/platform/EncryptedStore.h"
#include "reel/platform/SharedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace reel {
namespace {

struct StoreKind {
    const char* name;
    // Writes "flag" = true (and an older entry first), in the given folder.
    std::function<bool(const std::filesystem::path&)> write;
    // Reads "flag" back: whether it is true.
    std::function<bool(const std::filesystem::path&)> readBack;
};

EncryptedStore::Settings encrypted(const std::filesystem::path& dir) {
    return {dir / "secure.sqlite", dir / "store.key", {}};
}

const StoreKind kStores[] = {
    {"Shared",
     [](const std::filesystem::path& dir) {
         SharedStore store(dir / "shared.sqlite", "__plumtoy__");
         return store.set("older", 1) && store.set("flag", true);
     },
     [](const std::filesystem::path& dir) {
         SharedStore store(dir / "shared.sqlite", "__plumtoy__");
         return store.get("flag") == Value(true) && store.get("older") == Value(1);
     }},
    {"Encrypted",
     [](const std::filesystem::path& dir) {
         EncryptedStore store(encrypted(dir));
         const Bytes one{1};
         return store.setItem("older", one) && store.setItem("flag", one);
     },
     [](const std::filesystem::path& dir) {
         EncryptedStore store(encrypted(dir));
         const StoreRead flag = store.getItem("flag");
         return flag.found() && flag.bytes == Bytes{1} && store.getItem("older").found();
     }},
};

class StoreCrashTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    TempFolder dir;
};

TEST_P(StoreCrashTest, AWriteSurvivesAKilledProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed with the store still open: nothing closes, checkpoints or flushes it.
        const bool wrote = GetParam().write(dir.path());
        if (!wrote) ::_exit(3);
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited with " << WEXITSTATUS(status);
    EXPECT_TRUE(GetParam().readBack(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCrashTest, ::testing::ValuesIn(kStores),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel
