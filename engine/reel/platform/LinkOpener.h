#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// Hands an http or https link to the desktop (xdg-open). The link travels as one
// argument of an argument vector, never through a shell.
class LinkOpener {
  public:
    // Starts a program given as an argument vector (argv[0] is the program, found on
    // PATH); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    LinkOpener();  // spawns xdg-open
    explicit LinkOpener(Launcher launcher);

    // False for anything but a well-formed http(s) link with a host, and when the
    // launcher fails.
    bool open(std::string_view link);

    static bool isWebLink(std::string_view link);
    // posix_spawnp with a clean child; exited children are reaped.
    static Launcher spawnLauncher();

  private:
    Launcher launcher_;
};

}  // namespace reel
