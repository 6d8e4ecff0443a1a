/*
 * Runs the desktop host on a real platform and loop: an analytics command called through the
 * service slot must end up as one line in a file under the platform's data folder. The slot is
 * shared by the whole process, so it is reset first and must be empty again once the host is gone.
 */
#include "host/PlatformEnvironment.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "reel/platform/ServiceSlot.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kh::host {
namespace {

// The host on the engine's own platform services, as the application starts it.
TEST(PlatformHost, UsesThePlatformsPrivateFolderAndServiceSlot) {
    ::TempFolder dir;
    reel::ServiceSlot::reset();
    reel::VirtualClock clock;
    reel::Loop loop(clock);
    reel::PlatformSettings ps;
    ps.dataDir = dir / "data";
    ps.appDir = dir.path();
    reel::Platform platform(ps, loop);
    std::vector<std::string> lines;
    {
        // The inner block ends the host before the platform and loop it was built on.
        DesktopHost host(HostSettings{}, platformEnvironment(platform, loop, [&](const auto& l) {
                             lines.push_back(l);
                         }));
        host.start();
        reel::Value service = reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME);
        ASSERT_TRUE(service.isCallable());
        service.call({reel::Value("PLUMTOY_GOOGLE_ANALYTICS"),
                      reel::Value::record({{"key", "uappwall_click"}, {"toRigKit", true}})});
        EXPECT_EQ(::readLines(dir / "data" / "analytics.jsonl").size(), 1u);
        EXPECT_FALSE(lines.empty());
    }
    EXPECT_FALSE(reel::ServiceSlot::has(DesktopHost::SLOT_NAME));
}

}  // namespace
}  // namespace kh::host
