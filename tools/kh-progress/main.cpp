// kh-progress: the levels a player has finished, as the game keeps them.
//
//   kh-progress --data-dir DIR list             the finished levels, one id a line
//   kh-progress --data-dir DIR finish ID...     marks levels finished (QB207_heart_1 ...)
//   kh-progress --data-dir DIR forget ID...     marks them not finished again
#include "data/IO.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"
#include "shell/GameShell.h"
#include "shell/LevelProgress.h"
#include "state/GameState.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: kh-progress --data-dir DIR list | finish ID... | forget ID...\n";
    return 2;
}

bool isLevelId(const std::string& id) {
    for (const auto& entry : kh::GameShell::levelEntries())
        if (entry.id == id) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args[0] != "--data-dir") return usage();
    const std::string command = args[2];
    const std::vector<std::string> ids(args.begin() + 3, args.end());
    if (command != "list" && ids.empty()) return usage();
    for (const std::string& id : ids) {
        if (!isLevelId(id)) {
            std::cerr << "kh-progress: " << id << " is not a level id\n";
            return 2;
        }
    }

    reel::VirtualClock clock;
    reel::Loop loop(clock);
    reel::PlatformSettings settings;
    settings.dataDir = args[1];
    std::unique_ptr<reel::Platform> platform;
    try {
        platform = std::make_unique<reel::Platform>(settings, loop);
    } catch (const std::exception& e) {
        std::cerr << "kh-progress: " << e.what() << '\n';
        return 1;
    }
    kh::Runtime services;
    services.loop = &loop;
    services.platform = platform.get();
    // Goes before the platform and the loop: the store's pending work sits on them.
    kh::GameState state(services);

    int status = 0;
    if (command == "list") {
        for (const auto& entry : kh::GameShell::levelEntries())
            if (kh::LevelProgress::isFinished(entry.id)) std::cout << entry.id << '\n';
    } else if (command == "finish" || command == "forget") {
        const bool finish = command == "finish";
        for (const std::string& id : ids) {
            if (finish) {
                kh::LevelProgress::markFinished(id);
            } else {
                kh::IO::deleteData(kh::LevelProgress::KEY_PREFIX + id);
            }
        }
        // A write the stores refused (a read-only folder, a full disk) is a failure,
        // never a silent success: read back, and wait for the disk.
        for (const std::string& id : ids) {
            if (kh::LevelProgress::isFinished(id) != finish) {
                std::cerr << "kh-progress: could not save " << id << " as "
                          << (finish ? "finished" : "forgotten") << '\n';
                status = 1;
            }
        }
        reel::EncryptedStore& store = platform->encryptedStore();
        if (status == 0 && store.isAvailable() && !store.openReport().readOnly &&
            !store.waitDurable()) {
            std::cerr << "kh-progress: the change did not reach the disk\n";
            status = 1;
        }
    } else {
        status = usage();
    }
    return status;
}
