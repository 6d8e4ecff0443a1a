// Host command records: the argument record of every command the game can send, as the
// desktop host receives it. The first byte picks the command (one more than the list: a
// name the host does not know); the rest is the record in the stores' encoding.
#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "host/DesktopHost.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/ValueCodec.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

constexpr std::array<const char*, 27> kCommands = {"PLUMTOY_API_INIT",
                                                   "PLUMTOY_BASE_ADD_LN",
                                                   "PLUMTOY_BASE_ALERT",
                                                   "PLUMTOY_BASE_CANCEL_LN",
                                                   "PLUMTOY_BASE_GET_LN_DATA",
                                                   "PLUMTOY_BASE_VIBRATE",
                                                   "PLUMTOY_GET_APP_STORE_DATA",
                                                   "PLUMTOY_GOOGLE_ANALYTICS",
                                                   "PLUMTOY_HIDE_APP_STORE_LOGO",
                                                   "PLUMTOY_IS_AMAZON",
                                                   "PLUMTOY_IS_TV",
                                                   "PLUMTOY_MORE_GAME",
                                                   "PLUMTOY_OPEN_APP_STORE",
                                                   "PLUMTOY_PLATFORM_ID",
                                                   "PLUMTOY_REMOTE_CONFIG_COMPLETE_CB",
                                                   "PLUMTOY_SET_BANNER_AD_VISIBLE",
                                                   "PLUMTOY_SHOW_APP_DETAIL",
                                                   "PLUMTOY_SHOW_APP_STORE_LOGO",
                                                   "PLUMTOY_SHOW_EMBED_UI_AD",
                                                   "PLUMTOY_SHOW_INFO",
                                                   "PLUMTOY_SHOW_SCENE_CHANGE_AD",
                                                   "PLUMTOY_SHOW_VIDEO_AD",
                                                   "PLUMTOY_TV_MESSAGE_CB",
                                                   "PLUMTOY_UTIL_CREATE_SHORTCUT",
                                                   "PLUMTOY_VIDEO_AD_IS_READY",
                                                   "PLUMTOY_VIDEO_AD_IS_SET",
                                                   "PLUMTOY_NOT_A_COMMAND"};

// One host for the whole run, on a virtual clock, with its files in a scratch folder
// (shortcuts never reach the user's desktop) and no link ever opened.
struct World {
    reel::VirtualClock clock;
    reel::Loop loop{clock};
    std::unique_ptr<kh::host::DesktopHost> host;

    World() {
        const auto dir = kh::fuzz::scratchFolder("host");
        kh::host::HostSettings settings;
        settings.dataDir = (dir / "private").string();
        settings.applicationsDir = (dir / "applications").string();
        settings.ads = kh::host::AdMode::Placeholder;
        settings.analyticsLog = "/dev/null";
        kh::host::HostEnvironment env;
        env.loop = &loop;
        env.privateDir = dir / "private";
        env.installService = [](const reel::Value&) {};
        env.openLink = [](const std::string&) { return false; };
        env.log = [](const std::string&) {};
        env.wallClock = [this] { return 1.7988e12 + clock.nowMs(); };
        host = std::make_unique<kh::host::DesktopHost>(settings, std::move(env));
        host->start();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    const char* name = kCommands[data[0] % kCommands.size()];
    auto args = reel::decodeValue({data + 1, size - 1});
    world.host->call(name, args ? *args : reel::Value());
    // Let what the command started (toasts, adverts, notifications) run its course.
    for (int i = 0; i < 4; ++i) {
        world.clock.advance(2000);
        world.loop.tick();
    }
    // Notifications would pile up from run to run.
    world.host->call("PLUMTOY_BASE_CANCEL_LN", reel::Value());
    return 0;
}
