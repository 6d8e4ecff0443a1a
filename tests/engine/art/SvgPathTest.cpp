#include "reel/art/SvgPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace reel {
namespace {

using Op = PathSegment::Op;

// The segment list written compactly: "M10,20 L30,40 C.. Q.. Z", ends only for curves.
std::string describe(const PathData& path) {
    std::string out;
    auto num = [](double v) {
        const double r = std::round(v * 100) / 100;
        std::string s = std::to_string(r);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    auto pt = [&](Point p) { return num(p.x) + "," + num(p.y); };
    for (const PathSegment& s : path) {
        if (!out.empty()) out += ' ';
        switch (s.op) {
            case Op::Move:
                out += "M" + pt(s.p[0]);
                break;
            case Op::Line:
                out += "L" + pt(s.p[0]);
                break;
            case Op::Quad:
                out += "Q" + pt(s.p[0]) + " " + pt(s.p[1]);
                break;
            case Op::Cubic:
                out += "C" + pt(s.p[0]) + " " + pt(s.p[1]) + " " + pt(s.p[2]);
                break;
            case Op::Close:
                out += "Z";
                break;
        }
    }
    return out;
}

struct PathCase {
    const char* source;
    const char* expected;
};

class SvgPathParse : public ::testing::TestWithParam<PathCase> {};

TEST_P(SvgPathParse, GivesAbsoluteSegments) {
    EXPECT_EQ(describe(parseSvgPath(GetParam().source)), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SvgPathParse,
    ::testing::Values(
        PathCase{"M10 20 L30 40", "M10,20 L30,40"},
        PathCase{"m10 20 l5 5 l5 -5", "M10,20 L15,25 L20,20"},
        // Pairs after a move are lines, relative after a relative move.
        PathCase{"M0 0 10 10 20 0", "M0,0 L10,10 L20,0"}, PathCase{"m1 1 2 2", "M1,1 L3,3"},
        PathCase{"M0 0H10V5h-5v5", "M0,0 L10,0 L10,5 L5,5 L5,10"},
        // Closing returns the pen to the start of the subpath.
        PathCase{"M5 5 l10 0 z l0 10", "M5,5 L15,5 Z L5,15"},
        PathCase{"M0 0 C1 2 3 4 5 6 S9 10 11 12", "M0,0 C1,2 3,4 5,6 C7,8 9,10 11,12"},
        // S without a curve before it uses the current point as first control.
        PathCase{"M0 0 S5 5 10 0", "M0,0 C0,0 5,5 10,0"},
        PathCase{"M0 0 Q5 5 10 0 T20 0", "M0,0 Q5,5 10,0 Q15,-5 20,0"},
        PathCase{"M0 0 q5 5 10 0 t10 0", "M0,0 Q5,5 10,0 Q15,-5 20,0"},
        // Numbers run together, with exponents and signs as separators.
        PathCase{"M1.5.5L10-5", "M1.5,0.5 L10,-5"}, PathCase{"M1e1,2E-1 L+3,4", "M10,0.2 L3,4"},
        // A half circle with sweep 1 goes through the top on a y-down screen.
        PathCase{"M0 0 A10 10 0 0 1 20 0",
                 "M0,0 C0,-5.52 4.48,-10 10,-10 C15.52,-10 20,-5.52 20,0"},
        // Flags written without separators.
        PathCase{"M0 0a10 10 0 0020 0", "M0,0 C0,5.52 4.48,10 10,10 C15.52,10 20,5.52 20,0"},
        // Zero radius is a straight line; radii too small grow to reach the end.
        PathCase{"M0 0 A0 5 0 0 1 10 0", "M0,0 L10,0"},
        PathCase{"M0 0 A1 1 0 0 1 20 0",
                 "M0,0 C0,-5.52 4.48,-10 10,-10 C15.52,-10 20,-5.52 20,0"}));

TEST(SvgPathArc, LargeArcTakesTheLongWayRound) {
    // From (0, 10) to (10, 0) on a circle of radius 10 round the origin, the long way:
    // three quarters, so three cubic pieces ending where the path says.
    PathData path = parseSvgPath("M0 10 A10 10 0 1 1 10 0");
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path.back().p[2], (Point{10, 0}));
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Every piece end lies on the circle.
        EXPECT_NEAR(Point::distance(path[i].p[2], {0, 0}), 10, 1e-9);
    }
}

struct BadPath {
    const char* source;
    const char* message;
};

class SvgPathReject : public ::testing::TestWithParam<BadPath> {};

TEST_P(SvgPathReject, SaysWhereAndWhy) {
    try {
        parseSvgPath(GetParam().source);
        FAIL() << "accepted " << GetParam().source;
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, SvgPathReject,
    ::testing::Values(BadPath{"M 0 0 L 10", "bad path data at character 11: expected a number"},
                      BadPath{"L 0 0", "bad path data at character 1: path must start with M"},
                      BadPath{"M0 0 X 1 1", "bad path data at character 6: unknown command 'X'"},
                      BadPath{"M0 0 A 1 1 0 2 1 5 5",
                              "bad path data at character 14: expected an arc flag 0 or 1"},
                      BadPath{"M0 0 Z 5 5", "bad path data at character 8: expected a command"},
                      BadPath{"", "bad path data: empty path"},
                      BadPath{"M0 0 L1e999 0", "bad path data at character 7: bad number"}));

}  // namespace
}  // namespace reel
