/*
 * Checks the scan that finds the first bracket nested deeper than a limit, and the message built
 * from its result. The table covers text where brackets must not count, such as strings and
 * comments, as well as the reported position.
 */
#include "reel/core/JsonNesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace reel {
namespace {

struct NestingCase {
    const char* name;
    std::string text;
    int maxDepth;
    std::optional<std::pair<int, int>> at;  // line and column of the first bracket too deep
};

class JsonNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(JsonNesting, FindsTheFirstBracketTooDeep) {
    const auto found = findJsonNestingBeyond(GetParam().text, GetParam().maxDepth);
    // Stops the test on a mismatch, so past the next line both optionals hold a value and can be
    // read.
    ASSERT_EQ(found.has_value(), GetParam().at.has_value());
    if (!found) return;
    EXPECT_EQ(found->line, GetParam().at->first);
    EXPECT_EQ(found->column, GetParam().at->second);
    const char opened = GetParam().text[found->byte];
    EXPECT_TRUE(opened == '[' || opened == '{') << opened;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNesting,
    ::testing::Values(
        NestingCase{"AtTheLimit", "[[[]]]", 3, std::nullopt},
        NestingCase{"OnePastTheLimit", "[[[[]]]]", 3, std::pair{1, 4}},
        NestingCase{"SideBySideIsNotDeeper", "[[1],[2],[3],{\"a\":[4]}]", 3, std::nullopt},
        NestingCase{"BracketsInStringsDoNotCount", R"({"a": "[[[[{{{{", "b": "\"[[[["})", 1,
                    std::nullopt},
        NestingCase{"BracketsInCommentsDoNotCount", "// [[[[\n{ /* {{{{ */ \"a\": 1}", 1,
                    std::nullopt},
        NestingCase{"LineAndColumnAfterBreaks", "{\n  \"a\": [\n    [1]]}", 2, std::pair{3, 5}},
        NestingCase{"UnclosedStringEndsTheScan", "[\"[[[[", 1, std::nullopt},
        NestingCase{"HundredThousandDeep", std::string(100000, '['), 64, std::pair{1, 65}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonNestingMessage, NamesTheDepthAndThePlace) {
    // The fields are byte, line and column; the byte offset 10 does not appear in the message.
    EXPECT_EQ(jsonNestingMessage({10, 3, 17}, 64),
              "lists and records nested deeper than 64 levels (line 3, column 17)");
}

}  // namespace
}  // namespace reel
