#pragma once

#include "core/Clock.h"
#include "core/Loop.h"
#include "core/Value.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/BaiDuPushExtenContent.h"
#include "kit/api/ConfigData.h"
#include "platform/ServiceSlot.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// A host that records every command it receives and answers from a table.
class RecordingHost {
  public:
    struct Call {
        std::string name;
        reel::Value args;
    };

    // The service function as a host installs it in the named slot.
    reel::Value function() {
        auto self = this;
        return reel::Value(reel::Function([self](const reel::ValueList& a) -> reel::Value {
            Call call{a.empty() ? std::string() : a[0].toText(),
                      a.size() > 1 ? a[1] : reel::Value()};
            self->calls.push_back(call);
            if (self->onCall) self->onCall(call);
            auto it = self->answers.find(call.name);
            return it == self->answers.end() ? reel::Value() : it->second;
        }));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
    // The last call of that name, or null args with an empty name.
    Call last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        return {};
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const Call& c : calls)
            if (c.name == name) ++n;
        return n;
    }

    std::vector<Call> calls;
    std::map<std::string, reel::Value> answers;
    std::function<void(const Call&)> onCall;
};

// The virtual clock and a loop installed as the game's runtime, a recording host that
// can be put in the named slot at any moment, and every host-kit facade reset after
// each case.
class KitFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Runtime services;
        services.loop = &loop;
        Runtime::install(services);
    }

    void TearDown() override {
        resetFacades();
        reel::ServiceSlot::reset();
        Runtime::reset();
    }

    virtual void resetFacades() {
        BaiDuPushExtenContent::reset();
        ConfigData::reset();
        AdAPI::reset();
        API::reset();
    }

    void installHost() { putHostInSlot(host.function()); }
    static void putHostInSlot(reel::Value function) {
        reel::ServiceSlot::install(API::SLOT_NAME, std::move(function));
    }

    // Moves the game clock on by `ms`, one 10 ms tick at a time.
    void advance(double ms, double step = 10) {
        for (double done = 0; done < ms; done += step) {
            clock.advance(step);
            loop.tick();
        }
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    RecordingHost host;
};

}  // namespace kh::test
