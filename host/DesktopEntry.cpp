#include "host/DesktopEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kh::host {

namespace {

// The length of one UTF-8 sequence starting at `i`, or 0 when it is not valid there.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xe0) == 0xc0) {
        len = 2;
        cp = b0 & 0x1fu;
    } else if ((b0 & 0xf0) == 0xe0) {
        len = 3;
        cp = b0 & 0x0fu;
    } else if ((b0 & 0xf8) == 0xf0) {
        len = 4;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3fu);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr std::uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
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
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8Length(text, i);
        if (len == 0) {
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        const char c = text[i];
        if (len == 1) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case ' ':
                    out += out.empty() ? "\\s" : " ";
                    break;
                default:
                    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
            }
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string shortcutFileName(std::string_view link) {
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
    std::filesystem::path temp = result.path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
            << "Type=Link\n"
            << "Version=1.0\n"
            << "Name=" << escapeDesktopValue(name) << '\n'
            << "URL=" << escapeDesktopValue(link) << '\n'
            << "Icon=" << escapeDesktopValue(icon) << '\n';
        out.flush();
        if (!out) {
            result.error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return result;
        }
    }
    std::filesystem::rename(temp, result.path, ec);
    if (ec) {
        result.error = "cannot write " + result.path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return result;
    }
    result.ok = true;
    return result;
}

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
