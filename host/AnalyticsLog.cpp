/*
 * Appends analytics events to a file, one JSON object per line. The file is opened by the first
 * append and its descriptor kept for the later ones; a failed write closes it, so the next append
 * tries to open the file anew.
 */
#include "host/AnalyticsLog.h"

#include "host/JsonValue.h"
#include "reel/platform/LogFile.h"
#include "reel/platform/PathGuard.h"

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kh::host {

AnalyticsLog::AnalyticsLog(std::filesystem::path file, LogSink log)
    : file_(std::move(file)), log_(std::move(log)) {}

AnalyticsLog::~AnalyticsLog() {
    if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsLog::open() {
    if (fd_ >= 0) return true;
    // A symlink in the file's place is refused, not written through.
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    fd_ = reel::openInside(folder, file_.filename(), O_APPEND);
    return fd_ >= 0;
}

bool AnalyticsLog::append(double wallMs, double gameMs, const std::string& key,
                          const reel::Value& data, bool toRigKit) {
    if (!open()) {
        if (!failed_ && log_) log_("analytics: cannot open " + file_.string());
        // Shared by both failure paths and not cleared by a later success, so a disk that stays
        // full logs one message, not one per event. The return value still reports each failure.
        failed_ = true;
        return false;
    }
    nlohmann::json line = {{"time", reel::isoUtcTime(wallMs)},
                           {"gameMs", gameMs},
                           {"key", key},
                           {"data", toJson(data)},
                           {"toRigKit", toRigKit}};
    // Flushed per line: a crash must not take the last events with it.
    if (!reel::writeAll(fd_, dumpLine(line) + '\n')) {
        if (!failed_ && log_) log_("analytics: cannot write " + file_.string());
        failed_ = true;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

}  // namespace kh::host
