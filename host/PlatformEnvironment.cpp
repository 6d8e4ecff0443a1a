/*
 * Fills a HostEnvironment from the engine's platform and loop, with small adapters for opening
 * links and installing the service.
 */
#include "host/PlatformEnvironment.h"

#include "reel/platform/Platform.h"
#include "reel/platform/ServiceSlot.h"

namespace kh::host {

HostEnvironment platformEnvironment(reel::Platform& platform, reel::Loop& loop, LogSink log) {
    HostEnvironment env;
    env.loop = &loop;
    env.privateDir = platform.dataDir();
    // The lambda holds only this pointer, so the opener must outlive each copy of the environment.
    reel::LinkOpener* links = &platform.links();
    env.openLink = [links](const std::string& link) { return links->open(link); };
    env.installService = [](const reel::Value& service) {
        reel::ServiceSlot::install(DesktopHost::SLOT_NAME, service);
    };
    env.log = std::move(log);
    return env;
}

}  // namespace kh::host
