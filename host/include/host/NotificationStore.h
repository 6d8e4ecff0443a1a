#pragma once

#include "host/HostLog.h"
#include "reel/core/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kh::host {

struct LocalNotification {
    std::int64_t id = 0;
    // Wall time in ms since the Unix epoch at which it is due.
    double dueWallMs = 0;
    std::string title;
    std::string message;
    std::optional<std::string> alertLabel;
    reel::Value extraData;
};

// The scheduled local notifications, kept in one JSON file so that they outlive the
// run that scheduled them. Every change is written at once, through a temporary file
// and a rename, so a crash leaves either the old list or the new one.
class NotificationStore {
  public:
    NotificationStore(std::filesystem::path file, LogSink log);

    // Reads the file. A missing file is an empty list; an unreadable or malformed one is
    // renamed aside (never overwritten) and the list starts empty.
    void load();

    // Schedules `n`, replacing a pending one with the same id.
    void add(LocalNotification n);
    bool cancel(std::int64_t id);
    void cancelAll();

    // Removes and returns the notifications due at `wallNowMs`, earliest first.
    std::vector<LocalNotification> takeDue(double wallNowMs);

    // Pending notifications, earliest first.
    const std::vector<LocalNotification>& pending() const { return items_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    bool save();
    void setAside(const std::string& why);

    std::filesystem::path file_;
    LogSink log_;
    std::vector<LocalNotification> items_;
};

}  // namespace kh::host
