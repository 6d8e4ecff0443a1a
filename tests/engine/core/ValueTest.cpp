/*
 * Checks Value, a variant that holds null, a bool, a number, text, bytes, a list, a record or a
 * function. Reads are lenient: an accessor that does not fit the kind answers with a fallback or
 * null. Later tests cover nested data built in place, equality, shared functions and the debug
 * text.
 */
#include "reel/core/Value.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

TEST(ValueTest, KindsAndLenientReads) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value(true).kind(), ValueKind::Bool);
    EXPECT_EQ(Value(7).kind(), ValueKind::Int);
    EXPECT_EQ(Value(std::size_t{7}).kind(), ValueKind::Int);
    EXPECT_EQ(Value(0.5).kind(), ValueKind::Real);
    EXPECT_EQ(Value("a").kind(), ValueKind::Text);
    EXPECT_EQ(Value(Bytes{1, 2}).kind(), ValueKind::Blob);

    // Wrong kinds give the fallback instead of throwing: host answers are outside input.
    EXPECT_EQ(Value("12").toInt(-1), -1);
    EXPECT_EQ(Value(2.9).toInt(), 2);
    EXPECT_EQ(Value(3).toReal(), 3.0);
    EXPECT_FALSE(Value(1).toBool());
    EXPECT_EQ(Value(5).toText("none"), "none");
    // Casting NaN or 1e300 to an integer is undefined in C++, so both have to be caught before the
    // cast and give the fallback.
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).toInt(9), 9);
    EXPECT_EQ(Value(1e300).toInt(9), 9);
}

TEST(ValueTest, RecordsAndLists) {
    Value r = Value::record({{"key", "k"}, {"n", 3}});
    EXPECT_EQ(r.get("key").toText(), "k");
    EXPECT_TRUE(r.get("missing").isNull());
    EXPECT_TRUE(Value(5).get("key").isNull());
    // Writing through [] creates "nested" as a record on the way to "deep".
    r["nested"]["deep"] = 1.5;
    EXPECT_EQ(r.get("nested").get("deep").toReal(), 1.5);
    EXPECT_TRUE(r.erase("n"));
    EXPECT_FALSE(r.has("n"));

    // A null value turns into a list at its first push.
    Value l;
    l.push(1);
    l.push("two");
    EXPECT_EQ(l.size(), 2u);
    EXPECT_EQ(l.at(1).toText(), "two");
    EXPECT_TRUE(l.at(5).isNull());
}

TEST(ValueTest, EqualityAcrossNumberEncodings) {
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_NE(Value(2), Value(2.5));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_EQ(Value::record({{"a", Value::list({1, "x"})}}),
              Value::record({{"a", Value::list({1.0, "x"})}}));
    EXPECT_NE(Value::record({{"a", 1}}), Value::record({{"b", 1}}));
}

TEST(ValueTest, CallablesShareIdentityAndCall) {
    int calls = 0;
    Value f(Function([&calls](const ValueList& args) {
        ++calls;
        return Value(static_cast<std::int64_t>(args.size()));
    }));
    // The copy shares one callable with f, so they compare equal and a call through the copy
    // raises the same counter.
    Value copy = f;
    EXPECT_EQ(f, copy);
    EXPECT_NE(f, Value(Function([](const ValueList&) { return Value(); })));
    EXPECT_EQ(copy.call({1, 2}).toInt(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Value(3).call().isNull());
}

TEST(ValueTest, DebugStringEscapes) {
    Value r = Value::record({{"t", "a\"b\n"}, {"l", Value::list({true, Value()})}});
    // Keys come out sorted: "t" was given first, yet "l" is printed first.
    EXPECT_EQ(r.debugString(), R"({"l":[true,null],"t":"a\"b\n"})");
}

}  // namespace
}  // namespace reel
