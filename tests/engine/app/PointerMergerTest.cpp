#include "app/sdl/PointerMerger.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace reel {
namespace {

using K = PointerInput::Kind;
using A = PointerAction::Kind;

PointerInput mouse(K k, double x, double y, bool fromTouch = false) {
    return {k, {x, y}, 0, fromTouch};
}
PointerInput finger(K k, std::int64_t id, double x, double y) {
    return {k, {x, y}, id, false};
}

struct MergeCase {
    const char* name;
    std::vector<PointerInput> in;
    std::vector<std::optional<PointerAction>> out;
};
class PointerMergerTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(PointerMergerTest, MakesOnePointer) {
    PointerMerger merger;
    const MergeCase& c = GetParam();
    ASSERT_EQ(c.in.size(), c.out.size());
    for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(merger.feed(c.in[i]), c.out[i]) << i;
    EXPECT_FALSE(merger.pressed());
}

const std::optional<PointerAction> none;

INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerMergerTest,
    ::testing::Values(
        MergeCase{"mouse press drag release",
                  {mouse(K::MouseMove, 1, 1), mouse(K::MouseDown, 2, 2), mouse(K::MouseMove, 3, 3),
                   mouse(K::MouseUp, 4, 4)},
                  {PointerAction{A::Move, {1, 1}}, PointerAction{A::Down, {2, 2}},
                   PointerAction{A::Move, {3, 3}}, PointerAction{A::Up, {4, 4}}}},
        MergeCase{"touch duplicates dropped",
                  {finger(K::FingerDown, 7, 5, 5), mouse(K::MouseDown, 5, 5, true),
                   finger(K::FingerMove, 7, 6, 6), mouse(K::MouseMove, 6, 6, true),
                   finger(K::FingerUp, 7, 7, 7), mouse(K::MouseUp, 7, 7, true)},
                  {PointerAction{A::Down, {5, 5}}, none, PointerAction{A::Move, {6, 6}}, none,
                   PointerAction{A::Up, {7, 7}}, none}},
        MergeCase{"second finger ignored",
                  {finger(K::FingerDown, 1, 5, 5), finger(K::FingerDown, 2, 9, 9),
                   finger(K::FingerMove, 2, 8, 8), finger(K::FingerUp, 2, 8, 8),
                   finger(K::FingerUp, 1, 6, 6)},
                  {PointerAction{A::Down, {5, 5}}, none, none, none, PointerAction{A::Up, {6, 6}}}},
        MergeCase{"cancelled touch ends where it was",
                  {finger(K::FingerDown, 1, 5, 5), finger(K::FingerMove, 1, 8, 9),
                   finger(K::FingerCancel, 1, 0, 0)},
                  {PointerAction{A::Down, {5, 5}}, PointerAction{A::Move, {8, 9}},
                   PointerAction{A::Up, {8, 9}}}},
        MergeCase{"focus lost mid press ends it",
                  {mouse(K::MouseDown, 3, 3),
                   mouse(K::MouseMove, 4, 5),
                   {K::FocusLost, {}, 0, false},
                   mouse(K::MouseUp, 9, 9),
                   {K::FocusLost, {}, 0, false}},
                  {PointerAction{A::Down, {3, 3}}, PointerAction{A::Move, {4, 5}},
                   PointerAction{A::Up, {4, 5}}, none, none}},
        MergeCase{
            "mouse ignored while a finger presses",
            {finger(K::FingerDown, 1, 5, 5), mouse(K::MouseDown, 9, 9), mouse(K::MouseMove, 9, 9),
             mouse(K::MouseUp, 9, 9), finger(K::FingerUp, 1, 5, 5)},
            {PointerAction{A::Down, {5, 5}}, none, none, none, PointerAction{A::Up, {5, 5}}}}),
    [](const ::testing::TestParamInfo<MergeCase>& p) {
        std::string n = p.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

struct FitCase {
    WindowSize preferred, usable, want;
};
class FitWindowTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWindowTest, KeepsThePortraitShape) {
    EXPECT_EQ(fitWindow(GetParam().preferred, GetParam().usable), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Displays, FitWindowTest,
                         ::testing::Values(FitCase{{750, 1024}, {1920, 900}, {659, 900}},
                                           FitCase{{750, 1024}, {2560, 1440}, {750, 1024}},
                                           FitCase{{750, 1024}, {700, 2000}, {700, 955}},
                                           FitCase{{750, 1024}, {0, 0}, {750, 1024}}),
                         [](const auto& c) { return "case" + std::to_string(c.index); });

TEST(WindowToStageTest, StretchesEachAxisOnItsOwn) {
    const Point p = windowToStage(375, 256, 750, 1024, 375, 512);
    EXPECT_DOUBLE_EQ(p.x, 187.5);
    EXPECT_DOUBLE_EQ(p.y, 128);
    const Point q = windowToStage(100, 100, 200, 400, 375, 512);
    EXPECT_DOUBLE_EQ(q.x, 187.5);
    EXPECT_DOUBLE_EQ(q.y, 128);
}

}  // namespace
}  // namespace reel
