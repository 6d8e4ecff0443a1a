/*
 * Checks that a text is an http or https link with a host, and hands it to the stored launcher as
 * the one argument of xdg-open. The check narrows views of the link in turn, from scheme to
 * authority to host and port, so the order of its steps matters.
 */
#include "reel/platform/LinkOpener.h"

#include <cctype>

namespace reel {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

LinkOpener::LinkOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool LinkOpener::open(std::string_view link) {
    if (!isWebLink(link) || !launcher_) {
        return false;
    }
    // The scheme check has passed, so the argument begins with a letter and cannot be taken for an
    // option.
    return launcher_({"xdg-open", std::string(link)});
}

bool LinkOpener::isWebLink(std::string_view link) {
    // Spaces, control characters and backslashes have no place in a link; a desktop
    // handler could read them as something else.
    for (char c : link) {
        // Unsigned, so UTF-8 bytes from 0x80 up are not negative and do not fall under the 0x20
        // test.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '\\') {
            return false;
        }
    }
    const std::size_t colon = link.find("://");
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = link.substr(0, colon);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) {
        return false;
    }
    std::string_view authority = link.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 host has colons of its own, so the brackets are matched before a port is sought:
    // "[::1]:8080" gives host "[::1]" and leaves ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) {
            return false;
        }
        host = authority.substr(0, close + 1);
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() != ':') {
            return false;
        }
    } else if (const std::size_t portColon = authority.find(':');
               portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        authority = authority.substr(portColon);
    } else {
        authority = {};
    }
    if (host.empty()) {
        return false;
    }
    if (!authority.empty()) {  // ":port"
        const std::string_view port = authority.substr(1);
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace reel
