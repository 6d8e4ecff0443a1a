/*
 * Checks the forms a wait may take in a pointer script, and that the usage text agrees with the
 * parser. Good lines must give exactly one wait command with the expected ticks; bad lines must
 * fail with an error that names the reason. The last test takes the forms the parser lists about
 * itself, fills in their placeholders and parses the result, so a form that is listed but not
 * accepted is caught.
 */
#include "reel/app/headless/PointerScript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace reel {
namespace {

// 60 ticks a second.
constexpr double kTickMs = 1000.0 / 60;

struct WaitCase {
    const char* name;
    const char* line;
    std::int64_t ticks;
};
// Found by gtest through the argument's namespace, so a failing case prints its name and not the
// raw struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}
class PointerScriptWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PointerScriptWaitTest, EveryDocumentedFormWaits) {
    std::string error;
    const auto script = PointerScript::parse(GetParam().line, kTickMs, &error);
    ASSERT_TRUE(script) << error;
    // A wait of zero must still be kept as a command, so the count is one for that row too.
    ASSERT_EQ(script->commands.size(), 1u);
    EXPECT_EQ(script->commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(script->commands[0].ticks, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Forms, PointerScriptWaitTest,
                         ::testing::Values(WaitCase{"BareCountIsTicks", "wait 30", 30},
                                           WaitCase{"TicksWord", "wait 30 ticks", 30},
                                           WaitCase{"OneTick", "wait 1 tick", 1},
                                           WaitCase{"Zero", "wait 0", 0},
                                           // 100 ms is 6 ticks of 16.7 ms, rounded up.
                                           WaitCase{"MillisecondsJoined", "wait 100ms", 6},
                                           WaitCase{"MillisecondsApart", "wait 100 ms", 6},
                                           WaitCase{"FractionOfAMillisecond", "wait 0.5ms", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BadWait {
    const char* name;
    const char* line;
    const char* why;
};
void PrintTo(const BadWait& c, std::ostream* os) {
    *os << c.name;
}
class PointerScriptBadWaitTest : public ::testing::TestWithParam<BadWait> {};

TEST_P(PointerScriptBadWaitTest, IsRefusedWithTheForms) {
    std::string error;
    EXPECT_FALSE(PointerScript::parse(GetParam().line, kTickMs, &error));
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

// A fraction is refused for ticks but fine for milliseconds, which are rounded up to whole ticks:
// "wait 1.5" fails where "wait 0.5ms" gives 1. A missing count or a word too many is answered with
// the accepted forms, hence the search for "wait N".
INSTANTIATE_TEST_SUITE_P(Lines, PointerScriptBadWaitTest,
                         ::testing::Values(BadWait{"NoCount", "wait", "wait N"},
                                           BadWait{"TwoUnits", "wait 3 ms ms", "wait N"},
                                           BadWait{"FractionOfATick", "wait 1.5", "whole"},
                                           BadWait{"UnknownJoinedUnit", "wait 3s", "unknown unit"},
                                           BadWait{"NegativeJoined", "wait -5ms", "count"},
                                           BadWait{"NotANumber", "wait soon", "count"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PointerScriptUsageTest, TheUsageListsEveryCommandFormOnce) {
    const std::string usage = PointerScript::usage();
    for (const char* form :
         {"press X Y", "move X Y", "release X Y", "wait N", "wait Nms", "screenshot FILE"})
        EXPECT_NE(usage.find(form), std::string::npos) << form << " in: " << usage;
    // And every form it names parses, with numbers for its placeholders.
    for (const PointerScript::Form& form : PointerScript::forms()) {
        std::string line = form.usage;
        // Placeholders a form does not use are skipped. They are written in capitals and the
        // commands in small letters, so a replacement cannot hit the command word: "wait Nms"
        // becomes "wait 5ms".
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"X Y", "1 2"},
                                       {"Nms", "5ms"},
                                       {"N", "5"},
                                       {"FILE", "out.png"}}) {
            if (auto at = line.find(from); at != std::string::npos)
                line.replace(at, from.size(), to);
        }
        std::string error;
        EXPECT_TRUE(PointerScript::parse(line, kTickMs, &error)) << line << ": " << error;
    }
}

}  // namespace
}  // namespace reel
