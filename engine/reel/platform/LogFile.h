#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace reel {

enum class LogLevel { Info, Warn, Error };

// "2026-12-23T01:44:16.123Z": a wall time in ms since the Unix epoch, in UTC. Times past
// the year 9999 either way (a notification due in 1e300 seconds) show as its end rather
// than overflowing the conversion to whole seconds; a time that is not finite shows as
// the epoch.
std::string isoUtcTime(double wallMs);

// The application's log file: one line per entry, "<UTC time> <LEVEL> <text>", whatever
// the text holds (line breaks and other control characters are escaped, so an entry
// cannot forge another). When the file would grow past its limit it is renamed to
// "<file>.1" (replacing the one before) and a fresh file begins. Failures to write are
// silent: a log must never stop the game.
class LogFile {
  public:
    // Wall time in ms since the Unix epoch; empty: the system clock.
    using WallClock = std::function<double()>;
    static constexpr std::uintmax_t kDefaultMaxBytes = 1u << 20;
    // A longer text is cut (said at the end of its line): one value never floods the log.
    static constexpr std::size_t kMaxTextBytes = 8u << 10;

    explicit LogFile(std::filesystem::path file, std::uintmax_t maxBytes = kDefaultMaxBytes,
                     WallClock clock = {});
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&&) = delete;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Returns the line as written, without its line break.
    std::string write(LogLevel level, std::string_view text);

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path previousFile() const;

    // "2026-12-25T01:02:03.456Z WARN  text" with `text` escaped (a time before the epoch
    // shows as the epoch).
    static std::string formatLine(double wallMs, LogLevel level, std::string_view text);
    // Line breaks as \n and \r, tabs as \t, other control characters as \xNN, the
    // line breaks beyond ASCII (NEL and the other C1 controls, U+2028, U+2029) as \uXXXX,
    // and the backslash itself doubled, so every escaped text reads back unambiguously.
    static std::string escape(std::string_view text);

  private:
    void open();

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    WallClock clock_;
    int fd_ = -1;  // opened no-follow: a symlink in the log's place is not written through
    std::uintmax_t size_ = 0;
};

}  // namespace reel
