/*
 * Appends escaped, time-stamped lines to a log file and moves it aside when the next line would
 * pass the size limit. Each write formats its line first, then rotates if needed, then appends
 * through a descriptor that stays open between calls. The byte count kept beside the descriptor
 * decides on rotation, so the two are always set together when the file is opened.
 */
#include "reel/platform/LogFile.h"

#include "reel/platform/PathGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace reel {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO ";
        case LogLevel::Warn:
            return "WARN ";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO ";
}

double systemNowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LogFile::LogFile(std::filesystem::path file, std::uintmax_t maxBytes, WallClock clock)
    : file_(std::move(file)), maxBytes_(maxBytes), clock_(std::move(clock)) {
    open();
}

std::filesystem::path LogFile::previousFile() const {
    std::filesystem::path p = file_;
    p += ".1";
    return p;
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
LogFile::LogFile(LogFile&& other) noexcept
    : file_(std::move(other.file_)),
      maxBytes_(other.maxBytes_),
      clock_(std::move(other.clock_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_) {}

// Starts the byte count at the size already on disk, so lines from earlier runs count towards the
// limit. If opening fails the count is 0 and the descriptor -1: later writes neither rotate nor
// reach a file, but still return their line.
void LogFile::open() {
    if (fd_ >= 0) ::close(fd_);
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    fd_ = openInside(folder, file_.filename(), O_APPEND);
    struct stat info {};
    size_ = fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

std::string LogFile::write(LogLevel level, std::string_view text) {
    const std::string line = formatLine(clock_ ? clock_() : systemNowMs(), level, text);
    // One more for the line break. With a limit of 100 and 80 bytes in the file, a 19-character
    // line just fits; with 81 it rotates first.
    const std::uintmax_t bytes = line.size() + 1;
    // The previous file keeps the older lines; a file never grows past the limit unless
    // one line alone is larger.
    if (size_ > 0 && size_ + bytes > maxBytes_) {
        ::close(fd_);
        // Forgotten here because open() closes any descriptor it still finds, and this one is
        // already closed.
        fd_ = -1;
        std::error_code ec;
        std::filesystem::rename(file_, previousFile(), ec);
        // If the rename fails the old lines are given up, so that the limit still holds.
        if (ec) std::filesystem::remove(file_, ec);
        open();
    }
    // A failed write leaves the count as it was.
    if (fd_ >= 0 && writeAll(fd_, line + '\n')) size_ += bytes;
    return line;
}

std::string isoUtcTime(double wallMs) {
    constexpr double kLastMs = 253402300799999.0;
    if (!std::isfinite(wallMs)) wallMs = 0;
    wallMs = std::clamp(wallMs, -kLastMs, kLastMs);
    // Rounds down rather than towards zero, so the milliseconds stay within 0 to 999 before the
    // epoch too: -1 ms becomes second -1 and 999 ms, shown as 1969-12-31T23:59:59.999Z.
    const auto whole = static_cast<long long>(std::floor(wallMs / 1000.0));
    const auto millis = static_cast<int>(wallMs - static_cast<double>(whole) * 1000.0);
    const auto seconds = static_cast<std::time_t>(whole);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return stamp;
}

std::string LogFile::formatLine(double wallMs, LogLevel level, std::string_view text) {
    if (!std::isfinite(wallMs) || wallMs < 0) wallMs = 0;
    std::string cutNote;
    // The limit applies to the raw text. Escaping comes afterwards and can make it up to four
    // times longer, as one control byte becomes four characters.
    if (text.size() > kMaxTextBytes) {
        // Cut where a character begins, so the line stays valid UTF-8.
        std::size_t keep = kMaxTextBytes;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
        // Counted before the text is shortened. If a three-byte character starts at byte 8191, the
        // cut moves back from 8192 to 8191 and the note counts that whole character as cut.
        cutNote = " [" + std::to_string(text.size() - keep) + " more bytes cut]";
        text = text.substr(0, keep);
    }
    return isoUtcTime(wallMs) + " " + levelName(level) + " " + escape(text) + cutNote;
}

std::string LogFile::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        // Gives 0 past the end, so a sequence broken off at the end of the text matches neither
        // test below and is copied byte by byte.
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        // Line breaks beyond ASCII that editors and log readers honour: NEL and the
        // other C1 controls (U+0080..U+009F), LINE and PARAGRAPH SEPARATOR.
        if (u == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", next(1));
            out += hex;
            // Skips the second byte of the pair; the loop itself steps over the first.
            i += 1;
            continue;
        }
        if (u == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            out += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        // Doubling keeps a typed backslash and n apart from a real line break, which is written as
        // \n.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(u));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace reel
