/*
 * Pins the text that gtest shows for values, geometry and colors, since failure messages are read
 * by people. Each check goes through PrintToString, the route a failed comparison takes.
 */
#include "reel/art/ArtModel.h"
#include "reel/core/Value.h"
#include "reel/geom/Matrix.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <string>

namespace reel {
namespace {

// A failed comparison reads as values: what the host sent, where an object stands.
struct PrintCase {
    // Serves as both the test's name suffix and the label in reports, so it must be unique and
    // made of letters, digits or underscores.
    std::string name;
    Value value;
    std::string printed;
};

class ValuePrinterTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ValuePrinterTest, PrintsTheValueItself) {
    EXPECT_EQ(::testing::PrintToString(GetParam().value), GetParam().printed);
}

// Bytes print as a length and hex pairs, cut after 16 with "..." while the length stays the full
// 20. Record keys come out sorted: scName is given first, yet args is printed first. Quotes inside
// text are escaped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValuePrinterTest,
    ::testing::Values(
        PrintCase{"Null", Value(), "null"}, PrintCase{"Bool", Value(true), "true"},
        PrintCase{"Int", Value(-42), "-42"}, PrintCase{"Real", Value(0.5), "0.5"},
        PrintCase{"Text", Value("say \"hi\""), "\"say \\\"hi\\\"\""},
        PrintCase{"Bytes", Value(Bytes{0x89, 0x50, 0x0a}), "bytes[3: 89 50 0a]"},
        PrintCase{"LongBytes", Value(Bytes(20, 0xff)),
                  "bytes[20: ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ...]"},
        PrintCase{"List", Value::list({1, "two", Value()}), "[1, \"two\", null]"},
        PrintCase{"Record", Value::record({{"scName", "More Fun"}, {"args", Value::list({1.25})}}),
                  "{args: [1.25], scName: \"More Fun\"}"},
        PrintCase{"Callable", Value(Function([](const ValueList&) { return Value(); })),
                  "<callable>"}),
    [](const auto& c) { return c.param.name; });

TEST(GeometryPrinterTest, PrintsCoordinates) {
    EXPECT_EQ(::testing::PrintToString(Point{1.5, -2}), "(1.5, -2)");
    EXPECT_EQ(::testing::PrintToString(Rectangle{1, 2, 30, 40}), "(x 1, y 2, w 30, h 40)");
    EXPECT_EQ(::testing::PrintToString(Matrix::translation(3, 4)),
              "[a 1, b 0, c 0, d 1, tx 3, ty 4]");
}

TEST(ColorPrinterTest, PrintsTheNameAndTheComponents) {
    // Only the name and red are set; the expected text therefore also fixes the defaults of 0 for
    // green and blue and 1 for alpha. An empty name leaves no leading space.
    ArtColor named;
    named.name = "skin";
    named.r = 1;
    EXPECT_EQ(::testing::PrintToString(named), "skin rgba(1, 0, 0, 1)");
    EXPECT_EQ(::testing::PrintToString(ArtColor{}), "rgba(0, 0, 0, 1)");
}

}  // namespace
}  // namespace reel
