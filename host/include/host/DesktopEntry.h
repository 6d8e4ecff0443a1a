#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kh::host {

// Whether `link` is an http or https address with a host part and nothing that a shell,
// a desktop entry or a browser's command line could read as something else.
bool isWebLink(std::string_view link);

// `text` as a desktop-entry string value: valid UTF-8 (bad bytes become U+FFFD),
// backslash, newline, tab and carriage return escaped, other control characters dropped,
// and a leading space kept as "\s".
std::string escapeDesktopValue(std::string_view text);

// A stable file name for the shortcut to `link`, from a hash of it: the same link gets
// the same entry again, and nothing the game sends chooses the file's path.
std::string shortcutFileName(std::string_view link);

struct ShortcutResult {
    bool ok = false;
    std::filesystem::path path;
    std::string error;
};

// `text` as one argument of a desktop entry's Exec line: quoted, with the characters
// that mean something inside quotes escaped, then written as a string value.
std::string execArgument(std::string_view text);

// Writes a desktop entry named `name` that opens `link` in the user's browser (an
// application running `xdg-open <link>`, which desktop shells list), with `icon` (a file
// path, or an icon theme name) into `folder`, through a temporary file and a rename.
ShortcutResult writeShortcut(const std::filesystem::path& folder, std::string_view name,
                             std::string_view link, const std::string& icon);

// The user's applications folder: $XDG_DATA_HOME/applications, else
// ~/.local/share/applications; empty when neither variable is set.
std::filesystem::path userApplicationsFolder();

}  // namespace kh::host
