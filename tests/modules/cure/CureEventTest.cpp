/*
 * Checks the cure event alone and in a played scene. Cloning has to keep the type, both items and
 * the data, and a short cleaning run through the fixture's log shows which events carry a number.
 */
#include "CureFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kh::test {
namespace {

using CureEventTest = CureFixture;

TEST_F(CureEventTest, CloneKeepsTypeItemsAndData) {
    const auto item = spot("dirty1_1", 4, 100, 100);
    const auto t = tool("tool1", 40, 440);
    const CureEvent full(CureEvent::TOOL_CLEANING_PROGRESS, item, t, 0.5);
    const auto copy = full.clone();
    const auto* c = dynamic_cast<const CureEvent*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type(), CureEvent::TOOL_CLEANING_PROGRESS);
    EXPECT_EQ(c->cureItem(), item);
    EXPECT_EQ(c->toolItem(), t);
    EXPECT_DOUBLE_EQ(c->data().toReal(), 0.5);
    EXPECT_FALSE(c->bubbles());
    EXPECT_FALSE(c->cancelable());

    // With neither items nor data given, the clone has to answer null for all three.
    const CureEvent empty(CureEvent::MODULE_ALL_DIRTY_CLEANED);
    const auto emptyCopy = empty.clone();
    const auto* e = dynamic_cast<const CureEvent*>(emptyCopy.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->cureItem(), nullptr);
    EXPECT_EQ(e->toolItem(), nullptr);
    EXPECT_TRUE(e->data().isNull());
}

TEST_F(CureEventTest, OnlyTheProgressEventsCarryData) {
    spot("dirty1_1", 4, 100, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(105, 105);
    ticks(6);
    release();
    ticks(2);
    ASSERT_FALSE(log.empty());
    for (const auto& line : log) {
        // A match at position 0 makes this a prefix test on the event type that opens the line.
        const bool progress = line.rfind(CureEvent::DIRTY_CLEANING_PROGRESS, 0) == 0 ||
                              line.rfind(CureEvent::TOOL_CLEANING_PROGRESS, 0) == 0;
        // Data is printed with three decimals and the keys here hold no point, so a point means
        // data.
        const bool hasData = line.find('.') != std::string::npos;
        EXPECT_EQ(progress, hasData) << line;
    }
}

}  // namespace
}  // namespace kh::test
