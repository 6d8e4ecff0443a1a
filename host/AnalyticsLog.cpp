#include "host/AnalyticsLog.h"

#include "host/JsonValue.h"
#include "reel/platform/LogFile.h"

#include <system_error>

namespace kh::host {

AnalyticsLog::AnalyticsLog(std::filesystem::path file, LogSink log)
    : file_(std::move(file)), log_(std::move(log)) {}

bool AnalyticsLog::open() {
    if (out_.is_open()) return true;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app | std::ios::binary);
    return out_.is_open();
}

bool AnalyticsLog::append(double wallMs, double gameMs, const std::string& key,
                          const reel::Value& data, bool toRigKit) {
    if (!open()) {
        if (!failed_ && log_) log_("analytics: cannot open " + file_.string());
        failed_ = true;
        return false;
    }
    nlohmann::json line = {{"time", reel::isoUtcTime(wallMs)},
                           {"gameMs", gameMs},
                           {"key", key},
                           {"data", toJson(data)},
                           {"toRigKit", toRigKit}};
    // Flushed per line: a crash must not take the last events with it.
    out_ << dumpLine(line) << '\n' << std::flush;
    if (!out_) {
        if (!failed_ && log_) log_("analytics: cannot write " + file_.string());
        failed_ = true;
        out_.close();
        return false;
    }
    return true;
}

}  // namespace kh::host
