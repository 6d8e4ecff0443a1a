#pragma once

#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/BaiDuPushExtenContent.h"
#include "kit/api/ConfigData.h"
#include "reel/core/Value.h"
#include "reel/platform/ServiceSlot.h"
#include "runtime/Runtime.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <utility>

namespace kh::test {

// The host kit's world: the game's services without a platform, and a recording host
// that can be put in the named slot at any moment. The kit's cases were timed on 10 ms
// ticks, so the world ticks at 100 a second.
class KitFixture : public ::testing::Test {
  protected:
    explicit KitFixture(WorldSettings settings = {.name = "kit",
                                                  .ticksPerSecond = 100,
                                                  .platform = false})
        : world(std::move(settings)) {}

    void installHost() { world.installHost(); }
    static void putHostInSlot(reel::Value function) {
        reel::ServiceSlot::install(API::SLOT_NAME, std::move(function));
    }

    void advance(double ms) { world.advance(ms); }
    // Moves the game clock on by `ms` in ticks of `step` ms, for a case that needs a finer
    // grain than the world's.
    void advance(double ms, double step) {
        for (double done = 0; done < ms; done += step) {
            clock.advance(step);
            loop.tick();
        }
    }

    TestWorld world;
    reel::VirtualClock& clock = world.clock;
    reel::Loop& loop = world.loop;
    RecordingHost& host = world.host;
};

}  // namespace kh::test
