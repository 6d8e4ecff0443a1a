/*
 * Checks how mouse and finger events become a single pointer, and how window sizes and positions
 * are fitted to an upright stage. The merger is fed one event at a time and answers with a pointer
 * event or with nothing; it remembers which device holds the press and where it last was, so the
 * order of a sequence matters. The sizing and mapping tests at the end need no such state.
 */
#include "reel/app/sdl/PointerMerger.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace reel {
namespace {

using P = Pointer::Phase;

// The last argument marks a mouse event that the system made up from a touch, which the merger
// must not count twice.
Pointer mouse(P phase, double x, double y, bool fromTouch = false) {
    return {phase, {x, y}, Pointer::Device::Mouse, 0, fromTouch};
}
Pointer finger(P phase, std::int64_t id, double x, double y) {
    return {phase, {x, y}, Pointer::Device::Finger, id, false};
}
// What the merger makes of them: the one pointer.
Pointer merged(P phase, Point at) {
    return {phase, at};
}
// Belongs to no single device and carries no useful position, so the merger has to end a press at
// the place it remembers.
const Pointer focusLost{P::Cancel, {}, Pointer::Device::Any};

// One expected answer for each input, at the same index; an empty answer means the event was
// swallowed.
struct MergeCase {
    const char* name;
    std::vector<Pointer> in;
    std::vector<std::optional<Pointer>> out;
};
class PointerMergerTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(PointerMergerTest, MakesOnePointer) {
    PointerMerger merger;
    const MergeCase& c = GetParam();
    ASSERT_EQ(c.in.size(), c.out.size());
    for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(merger.feed(c.in[i]), c.out[i]) << i;
    // Holds for every row, since each sequence must leave no press behind, even one ended by a
    // cancel.
    EXPECT_FALSE(merger.pressed());
}

const std::optional<Pointer> none;

// A cancel becomes a release at the last known position: the cancelled touch reports 0, 0 but ends
// at 8, 9, where its move left it. After focus is lost the real mouse release comes too late and
// gives nothing, so a press is never ended twice.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerMergerTest,
    ::testing::Values(
        MergeCase{
            "mouse press drag release",
            {mouse(P::Move, 1, 1), mouse(P::Down, 2, 2), mouse(P::Move, 3, 3), mouse(P::Up, 4, 4)},
            {merged(P::Move, {1, 1}), merged(P::Down, {2, 2}), merged(P::Move, {3, 3}),
             merged(P::Up, {4, 4})}},
        MergeCase{"touch duplicates dropped",
                  {finger(P::Down, 7, 5, 5), mouse(P::Down, 5, 5, true), finger(P::Move, 7, 6, 6),
                   mouse(P::Move, 6, 6, true), finger(P::Up, 7, 7, 7), mouse(P::Up, 7, 7, true)},
                  {merged(P::Down, {5, 5}), none, merged(P::Move, {6, 6}), none,
                   merged(P::Up, {7, 7}), none}},
        MergeCase{"second finger ignored",
                  {finger(P::Down, 1, 5, 5), finger(P::Down, 2, 9, 9), finger(P::Move, 2, 8, 8),
                   finger(P::Up, 2, 8, 8), finger(P::Up, 1, 6, 6)},
                  {merged(P::Down, {5, 5}), none, none, none, merged(P::Up, {6, 6})}},
        MergeCase{"cancelled touch ends where it was",
                  {finger(P::Down, 1, 5, 5), finger(P::Move, 1, 8, 9), finger(P::Cancel, 1, 0, 0)},
                  {merged(P::Down, {5, 5}), merged(P::Move, {8, 9}), merged(P::Up, {8, 9})}},
        MergeCase{
            "focus lost mid press ends it",
            {mouse(P::Down, 3, 3), mouse(P::Move, 4, 5), focusLost, mouse(P::Up, 9, 9), focusLost},
            {merged(P::Down, {3, 3}), merged(P::Move, {4, 5}), merged(P::Up, {4, 5}), none, none}},
        MergeCase{"mouse ignored while a finger presses",
                  {finger(P::Down, 1, 5, 5), mouse(P::Down, 9, 9), mouse(P::Move, 9, 9),
                   mouse(P::Up, 9, 9), finger(P::Up, 1, 5, 5)},
                  {merged(P::Down, {5, 5}), none, none, none, merged(P::Up, {5, 5})}}),
    [](const ::testing::TestParamInfo<MergeCase>& p) {
        // Test names in gtest may hold only letters, digits and underscores, so the spaces are
        // replaced.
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

// The tighter side sets the scale and fractions are cut: 900 high gives 900 * 750 / 1024 = 659.2,
// so 659, and 700 wide gives 955.7, so 955. A larger display does not enlarge the window, and a
// usable size of zero leaves the preferred one.
INSTANTIATE_TEST_SUITE_P(Displays, FitWindowTest,
                         ::testing::Values(FitCase{{750, 1024}, {1920, 900}, {659, 900}},
                                           FitCase{{750, 1024}, {2560, 1440}, {750, 1024}},
                                           FitCase{{750, 1024}, {700, 2000}, {700, 955}},
                                           FitCase{{750, 1024}, {0, 0}, {750, 1024}}));

TEST(WindowToStageTest, StretchesEachAxisOnItsOwn) {
    const Point p = windowToStage(375, 256, 750, 1024, 375, 512);
    EXPECT_DOUBLE_EQ(p.x, 187.5);
    EXPECT_DOUBLE_EQ(p.y, 128);
    // Half of the width and a quarter of the height again, but in a window of another shape, so
    // one shared scale would fail.
    const Point q = windowToStage(100, 100, 200, 400, 375, 512);
    EXPECT_DOUBLE_EQ(q.x, 187.5);
    EXPECT_DOUBLE_EQ(q.y, 128);
}

}  // namespace
}  // namespace reel
