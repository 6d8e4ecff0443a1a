#pragma once

#include "host/HostLog.h"
#include "reel/core/Value.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace kh::host {

// The desktop's analytics service: one JSON line per event appended to a file, so a
// run's events can be read or diffed afterwards. Lines already in the file are kept.
class AnalyticsLog {
  public:
    AnalyticsLog(std::filesystem::path file, LogSink log);

    // {"time": ISO wall time, "gameMs": game clock, "key", "data", "toRigKit"}.
    // False when the line could not be written (reported once to the log).
    bool append(double wallMs, double gameMs, const std::string& key, const reel::Value& data,
                bool toRigKit);

    const std::filesystem::path& file() const { return file_; }

    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  private:
    bool open();

    std::filesystem::path file_;
    LogSink log_;
    int fd_ = -1;  // opened no-follow inside its folder
    bool failed_ = false;
};

}  // namespace kh::host
