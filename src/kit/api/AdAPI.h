#pragma once

namespace kh {

class StatePart;

// Scene-change, embedded and banner adverts from the host.
class AdAPI {
  public:
    static constexpr int DEFAULT_EMBED_INTERVAL_MS = 10000;

    static void showSceneChangeAd();
    // Let through at most once per `minInterval` ms of game time; false when throttled,
    // when the host is missing, or when the host does not answer true.
    static bool showEmbedUIAd(int minInterval = DEFAULT_EMBED_INTERVAL_MS);
    static void showBannerAd();
    static void hideBannerAd();
    // The banner state last asked for, whether or not the host has acted on it yet.
    static bool bannerAdIsVisible();

    // Forgets the banner state and the throttle (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    struct API_internal {
        static bool videoAdIsSet();
        static bool videoAdAvailable();
        static bool showVideoAd();
    };
};

}  // namespace kh
