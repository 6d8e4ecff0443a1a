#pragma once

#include "host/DesktopHost.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace kh::host {

// The host shell of a web page. It answers the game's commands as the desktop host does
// (toasts and alerts on the host's own layer, the more-games list and the remote
// configuration from the settings file beside the page, links through the platform's
// opener after the game's gate), except where a page differs: analytics go to the
// browser's console and to a ring of the latest events that the page (and its tests)
// can read; local notifications cannot be posted by a page and are answered as none
// with a log line; a home-screen shortcut becomes the browser's install prompt when it
// offered one.
class WebHost {
  public:
    // Analytics events kept for the page, oldest dropped first.
    static constexpr std::size_t ANALYTICS_RING = 256;

    struct AnalyticsEvent {
        double gameMs = 0;
        std::string key;
        std::string dataJson;
        bool toRigKit = false;
    };
    // Where each event goes besides the ring (the page's console); empty: nowhere.
    using AnalyticsSink = std::function<void(const AnalyticsEvent& event)>;
    // Offers the browser's install prompt; false when the page has none to offer.
    using InstallPrompt = std::function<bool()>;

    WebHost(HostSettings settings, HostEnvironment environment, AnalyticsSink analyticsSink = {},
            InstallPrompt installPrompt = {});
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void start() { desktop_.start(); }
    bool installed() const { return desktop_.installed(); }
    HostLayer& layer() { return desktop_.layer(); }
    const HostConfig& config() const { return desktop_.config(); }

    // One command, as the service function answers it.
    reel::Value call(const std::string& name, const reel::Value& args);

    const std::deque<AnalyticsEvent>& analytics() const { return ring_; }

  private:
    reel::Value analyticsEvent(const reel::Value& args);
    reel::Value noNotifications(const std::string& name, const reel::Value& args);
    reel::Value shortcut(const reel::Value& args);
    void say(const std::string& line) const;

    HostEnvironment env_;
    AnalyticsSink analyticsSink_;
    InstallPrompt installPrompt_;
    std::deque<AnalyticsEvent> ring_;
    // The desktop host's own service function, for every command the page answers alike.
    reel::Value desktopService_;
    DesktopHost desktop_;
};

}  // namespace kh::host
