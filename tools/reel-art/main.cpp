// reel-art: checks, lists, prints and shows art libraries.
#include "ArtTool.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: reel-art [--art-folder DIR]... COMMAND\n"
        "  check PATH...            check libraries (files, or folders searched for *.art.json)\n"
        "  list LIBRARY             every symbol with its kind, frames and named children\n"
        "  sheet LIBRARY OUT.png    a contact sheet of every symbol\n"
        "  view LIBRARY [SYMBOL]    a viewer window\n"
        "  icon LIBRARY SYMBOL SIZE OUT.png\n"
        "                           the symbol on a transparent square of SIZE pixels\n");
    // Returning the status lets callers write `return usage()`. The value 2 marks a command line
    // that matched nothing, apart from the 1 used for a command that threw; a help request ends
    // with 2 as well.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    reel::tool::ToolOptions options;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Options may stand before or after the command. A final `--art-folder` with no value
        // fails this test and becomes an ordinary argument, so `list LIB --art-folder` has two
        // arguments and ends in the usage text.
        if (a == "--art-folder" && i + 1 < argc) {
            options.artFolders.emplace_back(argv[++i]);
        } else if (a == "-h" || a == "--help") {
            return usage();
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) return usage();
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        // A known command with the wrong number of arguments matches no branch and falls through
        // to usage. `icon` also lands in the handler below when SIZE is no number, because
        // std::stoi throws.
        if (command == "check" && !rest.empty()) return reel::tool::checkCommand(rest, options);
        if (command == "list" && rest.size() == 1) return reel::tool::listCommand(rest[0], options);
        if (command == "sheet" && rest.size() == 2)
            return reel::tool::sheetCommand(rest[0], rest[1], options);
        if (command == "icon" && rest.size() == 4)
            return reel::tool::iconCommand(rest[0], rest[1], std::stoi(rest[2]), rest[3], options);
        if (command == "view" && (rest.size() == 1 || rest.size() == 2))
            return reel::tool::viewCommand(rest[0], rest.size() == 2 ? rest[1] : "", options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reel-art %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    return usage();
}
