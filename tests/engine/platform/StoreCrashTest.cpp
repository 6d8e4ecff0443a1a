// A store killed in the middle of a burst of writes, with the store open (nothing
// closes, checkpoints or flushes it): every write that returned is there afterwards.
#include "reel/platform/EncryptedStore.h"
#include "reel/platform/SharedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace reel {
namespace {

namespace fs = std::filesystem;

// One kind of store: a writer of entry i, and a reader of it after the crash.
struct StoreKind {
    const char* name;
    std::function<std::function<bool(int)>(const fs::path&)> openWriter;
    std::function<std::function<bool(int)>(const fs::path&)> openReader;
};

const StoreKind kStores[] = {
    {"Shared",
     [](const fs::path& dir) -> std::function<bool(int)> {
         auto store = std::make_shared<SharedStore>(dir / "shared.sqlite", "__plumtoy__");
         return [store](int i) { return store->set("k" + std::to_string(i), i); };
     },
     [](const fs::path& dir) -> std::function<bool(int)> {
         auto store = std::make_shared<SharedStore>(dir / "shared.sqlite", "__plumtoy__");
         return [store](int i) { return store->get("k" + std::to_string(i)) == Value(i); };
     }},
    {"Encrypted",
     [](const fs::path& dir) -> std::function<bool(int)> {
         auto store = std::make_shared<EncryptedStore>(
             EncryptedStore::Settings{dir / "secure.sqlite", dir / "store.key", {}});
         return [store](int i) {
             return store->setItem("k" + std::to_string(i), Bytes{static_cast<std::uint8_t>(i)});
         };
     },
     [](const fs::path& dir) -> std::function<bool(int)> {
         auto store = std::make_shared<EncryptedStore>(
             EncryptedStore::Settings{dir / "secure.sqlite", dir / "store.key", {}});
         return [store](int i) {
             const StoreRead read = store->getItem("k" + std::to_string(i));
             return read.found() && read.bytes == Bytes{static_cast<std::uint8_t>(i)};
         };
     }},
};

class StoreCrashTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(StoreCrashTest, NoAcknowledgedWriteIsLostToAKill) {
    constexpr int kRounds = 25;
    int acknowledged = 0;
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder dir;
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            auto write = GetParam().openWriter(dir.path());
            // Writes until killed; each write that returned is told to the parent.
            for (int i = 0;; ++i) {
                if (!write(i)) ::_exit(3);
                if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(acks[1]);
        // Killed a different way into its burst each round: after 1 to ~1,200 writes.
        const int killAfter = 1 + (round * 97) % 1200;
        std::set<int> told;
        for (int n = 0; n < killAfter; ++n) {
            int i = 0;
            if (::read(acks[0], &i, sizeof i) != sizeof i) break;
            told.insert(i);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited with " << WEXITSTATUS(status);
        // Acknowledgements already in the pipe count too.
        for (int i = 0; ::read(acks[0], &i, sizeof i) == sizeof i;) told.insert(i);
        ::close(acks[0]);
        auto read = GetParam().openReader(dir.path());
        for (int i : told) {
            ++acknowledged;
            if (!read(i)) ++lost;
        }
    }
    std::printf("[ figures  ] %s: %d kills, %d acknowledged writes, %d lost\n", GetParam().name,
                kRounds, acknowledged, lost);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged, kRounds);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCrashTest, ::testing::ValuesIn(kStores),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel
