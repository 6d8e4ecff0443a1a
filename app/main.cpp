// kittyheart: the game in a window, or headless for tests, screenshots and scripted
// play-throughs.
#include "AppOptions.h"
#include "Application.h"
#include "GameFolders.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Skips argv[0], so the parser sees just the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    kh::app::AppOptions options;
    // A returned message means the arguments were rejected; it goes to stderr with the usage text,
    // and exit code 2 sets it apart from the 1 of a failed version query.
    if (auto error = kh::app::parseArguments(args, options)) {
        std::cerr << "kittyheart: " << *error << "\n\n" << kh::app::usageText();
        return 2;
    }
    // The information options return before an Application is built. Their order decides ties:
    // help wins over the manual page, which wins over the version.
    if (options.help) {
        std::cout << kh::app::usageText();
        return 0;
    }
    if (options.manPage) {
        std::cout << kh::app::manPageText(KH_VERSION, KH_RELEASE_DATE);
        return 0;
    }
    if (options.version) {
        std::string error;
        // The version line depends on the data folder found from the executable's place, so this
        // query can fail.
        const auto line =
            kh::app::versionLine(kh::app::findGameFolders(kh::app::executableDir()).data, &error);
        if (!line) {
            std::cerr << "kittyheart: " << error << '\n';
            return 1;
        }
        std::cout << *line << '\n';
        return 0;
    }
    kh::app::Application application(options);
    return application.run();
}
