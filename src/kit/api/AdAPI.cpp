/*
 * Turns advert requests into host commands over the bridge's two paths. Scene-change and banner
 * commands are queued until the host is found, while embedded and video adverts need its answer
 * now and return false without it. The banner flag and the time of the last embedded request are
 * kept here as game state.
 */
#include "kit/api/AdAPI.h"

#include "kit/api/API.h"
#include "kit/api/HostCommand.h"
#include "reel/core/Loop.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

namespace kh {

namespace {

// So that the first embedded advert is let through at once for intervals up to 30 s
// (game-clock milliseconds).
constexpr double kNeverShownMs = -30000.0;

struct AdState {
    bool bannerAdIsVisible = false;
    double lastEmbedMs = kNeverShownMs;
};

StateSlot<AdState> slot("AdAPI");

AdState& ads() {
    return slot.get();
}

double gameNowMs() {
    reel::Loop* loop = Runtime::get().loop;
    return loop ? loop->nowMs() : 0.0;
}

}  // namespace

void AdAPI::showSceneChangeAd() {
    API::addAPICall(HostCommand::SHOW_SCENE_CHANGE_AD);
}

bool AdAPI::showEmbedUIAd(int minInterval) {
    if (!API::isReady()) return false;
    const double now = gameNowMs();
    // With the starting value of -30000, a request at 0 ms with an interval of 30000 passes, since
    // 30000 is not less than 30000; an interval of 40000 is refused until the clock reaches 10000.
    if (now - ads().lastEmbedMs < static_cast<double>(minInterval)) return false;
    // Stamped before the host answers, so a request the host turns down still uses up the
    // interval; a missing host returned earlier and does not.
    ads().lastEmbedMs = now;
    return API::apiCall(HostCommand::SHOW_EMBED_UI_AD).toBool(false);
}

void AdAPI::showBannerAd() {
    // Records what was last asked for, even while the command is still queued.
    ads().bannerAdIsVisible = true;
    API::addAPICall(HostCommand::SET_BANNER_AD_VISIBLE, reel::Value::record({{"visible", true}}));
}

void AdAPI::hideBannerAd() {
    ads().bannerAdIsVisible = false;
    API::addAPICall(HostCommand::SET_BANNER_AD_VISIBLE, reel::Value::record({{"visible", false}}));
}

bool AdAPI::bannerAdIsVisible() {
    return ads().bannerAdIsVisible;
}

void AdAPI::reset() {
    ads() = AdState{};
}

bool AdAPI::API_internal::videoAdIsSet() {
    if (!API::isReady()) return false;
    return API::apiCall(HostCommand::VIDEO_AD_IS_SET).toBool(false);
}

bool AdAPI::API_internal::videoAdAvailable() {
    if (!API::isReady()) return false;
    return API::apiCall(HostCommand::VIDEO_AD_IS_READY).toBool(false);
}

bool AdAPI::API_internal::showVideoAd() {
    if (!API::isReady()) return false;
    return API::apiCall(HostCommand::SHOW_VIDEO_AD).toBool(false);
}

StatePart AdAPI::makeState() {
    return slot.make();
}

}  // namespace kh
