/*
 * Writes a desktop launcher that opens a web link in the user's browser. writeShortcut checks the
 * link and folder, names the file after a hash of the link, escapes each value for the entry
 * format and moves the finished file into place. The same link thus leads to the same file, so
 * making a shortcut again replaces the earlier one, even under another name or icon.
 */
#include "host/DesktopEntry.h"

#include "reel/core/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kh::host {

namespace {

// Shortcut file names rest on this hash: with other constants, a link that already has a shortcut
// would get a second file. The multiplication wraps modulo 2^64 by design of unsigned arithmetic.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        // Where plain char is signed, a byte above 0x7f would otherwise widen to a negative number
        // and flip the upper bits too, giving other names on other platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

bool isWebLink(std::string_view link) {
    std::size_t schemeEnd = link.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme;
    for (char c : link.substr(0, schemeEnd)) {
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = link.substr(schemeEnd + 3);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return false;
    }
    for (char c : link) {
        // As an unsigned value, a byte of a non-ASCII character lies above 0x20 and passes; as a
        // signed one it could be negative and be taken for a control character.
        const auto u = static_cast<unsigned char>(c);
        // Spaces, quotes and control characters never appear in a well-formed address.
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') {
            return false;
        }
    }
    return true;
}

std::string escapeDesktopValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : reel::decodeUtf8(text)) {
        switch (c) {
            case U'\\':
                out += "\\\\";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U' ':
                // Only a space at the start of the output needs the escape, as readers may strip
                // leading blanks: two spaces and "a" become "\s a".
                out += out.empty() ? "\\s" : " ";
                break;
            default:
                // Other control characters have no escape in the format: they are dropped.
                if (c >= 0x20 && c != 0x7f) reel::appendUtf8(out, c);
        }
    }
    return out;
}

// The quoting must come before the string escapes, because a reader undoes them in the opposite
// order. For a$b the quoting gives "a\$b" and the escapes then "a\\$b", double quotes included;
// %20 becomes %%20.
std::string execArgument(std::string_view text) {
    // Inside a quoted argument the double quote, backquote, dollar sign and backslash are
    // escaped by a backslash; a percent sign would begin a field code.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    // The string escapes apply on top of the quoting (a backslash is written twice).
    return escapeDesktopValue(quoted);
}

std::string shortcutFileName(std::string_view link) {
    // Sixteen digits and the closing null; the zero padding keeps the names equally long.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(link)));
    return std::string("kittyheart-shortcut-") + hex + ".desktop";
}

ShortcutResult writeShortcut(const std::filesystem::path& folder, std::string_view name,
                             std::string_view link, const std::string& icon) {
    ShortcutResult result;
    if (!isWebLink(link)) {
        result.error = "not a web link";
        return result;
    }
    if (folder.empty()) {
        result.error = "no applications folder";
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        result.error = "cannot create " + folder.string() + ": " + ec.message();
        return result;
    }
    result.path = folder / shortcutFileName(link);
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // replaces an older shortcut in one step; a desktop shell does not meet a half-written entry.
    std::filesystem::path temp = result.path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // An application that opens the link in the user's browser: desktop shells list
        // applications, not links.
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Version=1.0\n"
            << "Name=" << escapeDesktopValue(name) << '\n'
            << "Exec=xdg-open " << execArgument(link) << '\n'
            << "Icon=" << escapeDesktopValue(icon) << '\n'
            << "Terminal=false\n"
            << "Categories=Game;\n";
        // Without the flush, a full disk might show only when the stream closes, after the test
        // below.
        out.flush();
        if (!out) {
            result.error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return result;
        }
    }
    std::filesystem::rename(temp, result.path, ec);
    if (ec) {
        // The message is built before the cleanup, which overwrites ec.
        result.error = "cannot write " + result.path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return result;
    }
    result.ok = true;
    return result;
}

// A relative XDG_DATA_HOME is ignored in favour of HOME. With neither usable the path is empty,
// which writeShortcut reports as "no applications folder".
std::filesystem::path userApplicationsFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "applications";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "applications";
    }
    return {};
}

}  // namespace kh::host
