#pragma once

#include "host/AnalyticsLog.h"
#include "host/HostConfig.h"
#include "host/HostLayer.h"
#include "host/HostLog.h"
#include "host/HostSettings.h"
#include "host/NotificationStore.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/core/Value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::host {

// What the host needs from the platform it runs on. The application fills it from the
// engine's platform module; tests fill it with a temporary folder and recorders.
struct HostEnvironment {
    reel::Loop* loop = nullptr;
    // The app's private folder (notifications, analytics, shortcut icons).
    std::filesystem::path privateDir;
    // Puts the service function into the process-wide named slot the game looks in
    // (null takes it out again). Empty: the engine's service slot.
    std::function<void(const reel::Value& service)> installService;
    // The system's link opener; false when it could not open the link.
    std::function<bool(const std::string& link)> openLink;
    LogSink log;
    WallClock wallClock;
};

// The host shell of a desktop: one service function that answers every command the
// game sends, as a desktop can. Analytics go to a JSON-lines file; toasts, the alert
// and advert placeholders are drawn on the host's own layer; local notifications are
// kept in the private folder and shown as toasts when due; platform facts, the
// more-games list and the remote configuration come from the host's settings file; a
// home-screen shortcut becomes a desktop entry.
class DesktopHost {
  public:
    static constexpr const char* SLOT_NAME = "__rig_kit_api__";
    // Due notifications are looked for when the earliest comes due, and at least this
    // often (ms of the game clock), as the game clock and the wall clock part (a
    // pause, a suspended machine); with none pending, never.
    static constexpr double NOTIFICATION_CHECK_MAX_MS = 60000;
    // How long a toast shows when the game gives no usable delay, and the longest it
    // may ask for, in ms.
    static constexpr double DEFAULT_TOAST_MS = 3000;
    static constexpr double MAX_TOAST_MS = 30000;
    // Placeholder adverts close by themselves after these times, in ms.
    static constexpr double SCENE_AD_MS = 2000;
    static constexpr double VIDEO_AD_MS = 3000;
    static constexpr double EMBED_AD_MS = 5000;

    DesktopHost(HostSettings settings, HostEnvironment environment);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Loads the notifications and installs the service function at once, after the
    // settings' delay on the game clock, or never.
    void start();
    bool installed() const { return installed_; }

    // The service function as the game calls it: (command name, argument record).
    // Calling it after the host is gone answers null.
    reel::Value serviceFunction() const;
    // One command. Unknown commands and malformed argument records are logged and
    // answered with null; nothing the game sends can make the host fail.
    reel::Value call(const std::string& name, const reel::Value& args);

    // The layer to keep topmost on the stage.
    HostLayer& layer() { return *layer_; }
    const HostConfig& config() const { return config_; }
    const NotificationStore& notifications() const { return notifications_; }
    const HostSettings& settings() const { return settings_; }
    std::filesystem::path analyticsFile() const { return analytics_.file(); }
    std::filesystem::path applicationsFolder() const;

  private:
    using Handler = reel::Value (DesktopHost::*)(const reel::Value& args);
    static const std::map<std::string, Handler, std::less<>>& commandTable();

    reel::Value init(const reel::Value& args);
    reel::Value platformID(const reel::Value& args);
    reel::Value isAmazon(const reel::Value& args);
    reel::Value isTV(const reel::Value& args);
    reel::Value moreGame(const reel::Value& args);
    reel::Value showInfo(const reel::Value& args);
    reel::Value analytics(const reel::Value& args);
    reel::Value showAppDetail(const reel::Value& args);
    reel::Value vibrate(const reel::Value& args);
    reel::Value alert(const reel::Value& args);
    reel::Value addNotification(const reel::Value& args);
    reel::Value notificationData(const reel::Value& args);
    reel::Value cancelNotification(const reel::Value& args);
    reel::Value deviceMessageCallback(const reel::Value& args);
    reel::Value remoteConfigCallback(const reel::Value& args);
    reel::Value gameSettings(const reel::Value& args);
    reel::Value createShortcut(const reel::Value& args);
    reel::Value sceneChangeAd(const reel::Value& args);
    reel::Value embedAd(const reel::Value& args);
    reel::Value bannerAd(const reel::Value& args);
    reel::Value videoAdIsSet(const reel::Value& args);
    reel::Value videoAdIsReady(const reel::Value& args);
    reel::Value showVideoAd(const reel::Value& args);
    reel::Value showAppStoreLogo(const reel::Value& args);
    reel::Value hideAppStoreLogo(const reel::Value& args);
    reel::Value openAppStore(const reel::Value& args);
    reel::Value appStoreData(const reel::Value& args);

    void install();
    void checkNotifications();
    // Sets the next look for due notifications by the earliest pending one.
    void armNotificationCheck();
    void openWebLink(const std::string& what, const std::string& link);
    std::string shortcutIcon(const reel::Bytes& icon, const std::string& link);
    reel::Value malformed(const std::string& name, const std::string& why);
    void say(const std::string& line) const;
    double wallNow() const;

    HostSettings settings_;
    HostEnvironment env_;
    HostConfig config_;
    AnalyticsLog analytics_;
    NotificationStore notifications_;
    std::unique_ptr<HostLayer> layer_;
    std::unique_ptr<reel::Timer> notificationTimer_;
    // Cleared when the host dies, so a service function still held by the game (or a
    // task still scheduled) answers null instead of reaching a dead host.
    std::shared_ptr<DesktopHost*> self_;
    std::vector<reel::TaskId> tasks_;
    std::vector<reel::Value> deviceMessageHandlers_;
    // The command being answered, for log lines.
    std::string current_;
    bool installed_ = false;
    bool started_ = false;
};

}  // namespace kh::host
