#pragma once

#include "reel/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kh {

// Platform facts, toasts, analytics, alerts, local notifications, store pages and
// shortcuts from the host. Queries answer their not-ready value (null, false or
// nothing) while the host is missing; fire-and-forget commands wait for it.
class UtilsAPI {
  public:
    // The app's identifier in the store it came from; null when not ready or when the
    // host answers something that is not text.
    static std::optional<std::string> platformID();
    static bool isAmazon();
    static bool isTV();
    static void navigateToIndex();

    // A transient toast shown for `delay` ms.
    static void showInfo(const std::string& info, int delay = 3000);
    static void track(const std::string& key, reel::Value data = nullptr, bool toRigKit = false);
    static void showAppDetail(const std::string& id);
    static void vibrate();
    // `handler` is called by the host with the answer; null when nobody needs it.
    static void alert(const std::string& title, const std::string& message,
                      const std::string& yesLabel = "YES",
                      const std::optional<std::string>& noLabel = std::nullopt,
                      reel::Value handler = nullptr);

    static void setLocalNotification(int id, double seconds, const std::string& title,
                                     const std::string& message,
                                     const std::optional<std::string>& alertLabel = std::nullopt,
                                     reel::Value extraData = nullptr);
    // The host's record about local notifications; null when not ready or not a record.
    static reel::Value getLocalNotificationData();
    static void cancelLocalNotification(int id);
    static void cancelAllLocalNotification();

    static void registerDeviceMessageCallback(reel::Value handler);
    static void registerRemoteConfigCallback(reel::Value handler);
    static void createShortcut(const std::string& name, const std::string& url, reel::Bytes icon);
};

}  // namespace kh
