// The pointer script's forms are written down in three places: the parser, --help and
// the README. The parser's list is the one the others must follow.
#include "AppOptions.h"
#include "reel/app/headless/PointerScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kh::app {
namespace {

// Runs of spaces and line breaks as one space, so that wrapped help reads as one line.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST(ScriptHelpTest, HelpListsEveryFormTheParserTakes) {
    const std::string help = squeezed(usageText());
    EXPECT_NE(help.find(reel::PointerScript::usage()), std::string::npos) << help;
    // Wrapped to fit a terminal.
    std::istringstream lines(usageText());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("press X Y") != std::string::npos ||
            line.find("FILE)") != std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST(ScriptHelpTest, TheReadmesFlagTableListsTheSameForms) {
    const char* source = std::getenv("KH_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream readme(std::string(source) + "/README.md");
    ASSERT_TRUE(readme) << "README.md in " << source;
    std::string row;
    for (std::string line; std::getline(readme, line);) {
        if (line.find("`--script FILE`") != std::string::npos) row = line;
    }
    ASSERT_FALSE(row.empty()) << "the README documents --script FILE";
    for (const reel::PointerScript::Form& form : reel::PointerScript::forms())
        EXPECT_NE(row.find("`" + std::string(form.usage) + "`"), std::string::npos)
            << form.usage << " in: " << row;
}

}  // namespace
}  // namespace kh::app
