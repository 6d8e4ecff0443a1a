#include "reel/platform/LinkOpener.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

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

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // The browser must not share our terminal or read our input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so a Ctrl-C meant for the game does not reach it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args.front(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        return false;
    }
    // Reaped in the background so no zombie stays behind; the opener returns at once.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// In a browser a link opens in a new tab, cut off from the game's page.
LinkOpener::LinkOpener()
    : launcher_([](const std::vector<std::string>& argv) {
          if (argv.size() < 2) return false;
          return EM_ASM_INT(
                     {
                         var link = UTF8ToString($0);
                         (Module['khLinks'] = Module['khLinks'] || []).push(link);
                         // "noopener" makes window.open answer null even when it opened.
                         try {
                             window.open(link, '_blank', 'noopener,noreferrer');
                         } catch (e) {
                             return 0;
                         }
                         return 1;
                     },
                     argv[1].c_str()) != 0;
      }) {}
#else
LinkOpener::LinkOpener() : launcher_(spawnLauncher()) {}
#endif

LinkOpener::LinkOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool LinkOpener::open(std::string_view link) {
    if (!isWebLink(link) || !launcher_) {
        return false;
    }
    return launcher_({"xdg-open", std::string(link)});
}

bool LinkOpener::isWebLink(std::string_view link) {
    // Spaces, control characters and backslashes have no place in a link; a desktop
    // handler could read them as something else.
    for (char c : link) {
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

LinkOpener::Launcher LinkOpener::spawnLauncher() {
    return spawnDetached;
}

}  // namespace reel
