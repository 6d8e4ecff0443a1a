/*
 * Turns values into bytes and back, and feeds the decoder bytes it has to refuse. Both calls give
 * a result that tests false on failure and can take a string for the reason, which the tests print
 * or inspect. One table of cases drives the round trip and another the malformed input, so a new
 * case is one more row. The remaining tests cover callables, which cannot be encoded, and how
 * nesting is counted.
 */
#include "reel/platform/ValueCodec.h"

#include <gtest/gtest.h>

#include <limits>

namespace reel {
namespace {

struct RoundTripCase {
    const char* name;
    Value value;
};

class ValueCodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ValueCodecRoundTrip, DecodesToAnEqualValueOfTheSameKind) {
    const Value& original = GetParam().value;
    std::string error;
    auto bytes = encodeValue(original, &error);
    // Stops here on failure, since the next step dereferences the result.
    ASSERT_TRUE(bytes) << error;
    auto back = decodeValue(*bytes, &error);
    ASSERT_TRUE(back) << error;
    // Checked apart from equality, so that a real 1.0 coming back as the integer 1 fails even if
    // the two compare equal.
    EXPECT_EQ(back->kind(), original.kind());
    EXPECT_EQ(*back, original) << back->debugString() << " vs " << original.debugString();
}

// The names become part of the test names, so each must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    EachKind, ValueCodecRoundTrip,
    ::testing::Values(
        RoundTripCase{"Null", Value()}, RoundTripCase{"True", Value(true)},
        RoundTripCase{"False", Value(false)}, RoundTripCase{"Zero", Value(0)},
        RoundTripCase{"NegativeInt", Value(-1234567890123LL)},
        RoundTripCase{"MaxInt", Value(std::numeric_limits<long long>::max())},
        RoundTripCase{"MinInt", Value(std::numeric_limits<long long>::min())},
        RoundTripCase{"WholeReal", Value(1.0)}, RoundTripCase{"Real", Value(-0.1)},
        RoundTripCase{"EmptyText", Value("")},
        RoundTripCase{"ChineseText", Value("发布时请勿调用")},
        RoundTripCase{"EmptyBytes", Value(Bytes{})},
        RoundTripCase{"Bytes", Value(Bytes{0, 1, 0xFF, 0x80})},
        RoundTripCase{"MixedList", Value::list({1, 2.5, "x", Value(), Value::list({true})})},
        RoundTripCase{"Record",
                      Value::record({{"TIP__ring", true},
                                     {"nested", Value::record({{"n", 7}, {"b", Bytes{9}}})},
                                     {"", "empty key"}})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ValueCodec, CallablesCannotBeSerialisedAnywhereInTheValue) {
    const Value callable(Function([](const ValueList&) { return Value(); }));
    for (const Value& v :
         {callable, Value::list({1, callable}), Value::record({{"f", callable}})}) {
        // A fresh string for each value, so the reason left by one cannot satisfy the check on the
        // next.
        std::string error;
        EXPECT_FALSE(encodeValue(v, &error));
        EXPECT_NE(error.find("callable"), std::string::npos);
    }
}

struct BadInputCase {
    const char* name;
    Bytes bytes;
};

class ValueCodecBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(ValueCodecBadInput, FailsWithAReason) {
    std::string error;
    EXPECT_FALSE(decodeValue(GetParam().bytes, &error));
    EXPECT_FALSE(error.empty());
}

// Builds depth + 1 bytes: a depth of 3 gives 81 81 81 01, three arrays around one integer.
Bytes deeplyNested(std::size_t depth) {
    Bytes out(depth, 0x81);  // array of one item, again and again
    out.push_back(0x01);
    return out;
}

// Truncated announces two items and holds one; HugeUnsigned is above the largest long long. The
// million arrays must be refused by the depth limit, as unbounded recursion could exhaust the
// stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueCodecBadInput,
    ::testing::Values(BadInputCase{"Empty", {}}, BadInputCase{"Truncated", {0x82, 0x01}},
                      BadInputCase{"TrailingGarbage", {0x01, 0x02}},
                      BadInputCase{"IntegerMapKey", {0xA1, 0x01, 0x02}},
                      BadInputCase{"ReservedHead", {0x1C}},
                      BadInputCase{"HugeUnsigned",
                                   {0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                      BadInputCase{"MillionNestedArrays", deeplyNested(1000000)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The limit is inclusive: exactly kMaxValueDepth arrays around an integer are accepted.
TEST(ValueCodec, NestingUpToTheLimitStillDecodes) {
    auto back = decodeValue(deeplyNested(static_cast<std::size_t>(kMaxValueDepth)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isList());
}

// Depth must count only the containers open at once. Here that is two, the outer list and one
// inner list, however many came before.
TEST(ValueCodec, ManyContainersSideBySideAreNotMistakenForDeepNesting) {
    Value list = Value::list();
    for (int i = 0; i < 500; ++i) {
        list.push(Value::list({i}));
    }
    auto bytes = encodeValue(list);
    ASSERT_TRUE(bytes);
    auto back = decodeValue(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, list);
}

}  // namespace
}  // namespace reel
