/*
 * Exercises the named slots of ServiceSlot through its static functions. The slots outlive a
 * single test, so the fixture empties them before and after each one. The tests pass a callable
 * through a slot, replace and remove values, and install from a second thread while the first one
 * reads.
 */
#include "reel/platform/ServiceSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace reel {
namespace {

class ServiceSlotTest : public ::testing::Test {
  protected:
    void SetUp() override { ServiceSlot::reset(); }
    void TearDown() override { ServiceSlot::reset(); }
};

TEST_F(ServiceSlotTest, InstalledCallableIsFoundAndCalledByAnyone) {
    EXPECT_TRUE(ServiceSlot::lookup("__rig_kit_api__").isNull());
    ValueList seen;
    // The callable refers to the local seen and stays installed until TearDown, so it must not be
    // called once the test body has ended.
    ServiceSlot::install("__rig_kit_api__", Value(Function([&seen](const ValueList& args) {
                             seen = args;
                             return Value("answer");
                         })));
    const Value found = ServiceSlot::lookup("__rig_kit_api__");
    ASSERT_TRUE(found.isCallable());
    EXPECT_EQ(found.call({"PLUMTOY_API_INIT", Value::record({{"version", "3.2"}})}),
              Value("answer"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].get("version"), Value("3.2"));
    EXPECT_TRUE(ServiceSlot::lookup("other").isNull());
}

TEST_F(ServiceSlotTest, ReplacingRemovingAndResetting) {
    ServiceSlot::install("a", 1);
    ServiceSlot::install("a", 2);
    ServiceSlot::install("b", 3);
    EXPECT_EQ(ServiceSlot::lookup("a"), Value(2));
    // Installing a null Value empties the slot, so has() then answers as it does after remove().
    ServiceSlot::install("a", Value());
    EXPECT_FALSE(ServiceSlot::has("a"));
    ServiceSlot::remove("b");
    EXPECT_FALSE(ServiceSlot::has("b"));
    ServiceSlot::install("c", 4);
    ServiceSlot::reset();
    EXPECT_FALSE(ServiceSlot::has("c"));
}

TEST_F(ServiceSlotTest, HostMayInstallFromAnotherThreadWhileTheGameLooks) {
    std::atomic<bool> done{false};
    std::thread host([&done] {
        for (int i = 0; i < 2000; ++i) {
            ServiceSlot::install("slot", i);
        }
        done = true;
    });
    // Starting at -1 lets the first value, 0, pass. Lookups before the first install give null and
    // are skipped; reading the same value twice is allowed.
    std::int64_t last = -1;
    while (!done) {
        const Value v = ServiceSlot::lookup("slot");
        if (v.isInt()) {
            EXPECT_GE(v.toInt(), last);
            last = v.toInt();
        }
    }
    host.join();
    EXPECT_EQ(ServiceSlot::lookup("slot"), Value(1999));
}

}  // namespace
}  // namespace reel
