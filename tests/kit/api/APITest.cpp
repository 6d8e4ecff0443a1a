/*
 * Checks how the kit's bridge finds a host that may arrive late, and what it does with commands
 * until then. addAPICall puts a command in a queue, which is sent after the init command and the
 * ready callbacks; apiCall goes to the host at once or is dropped with a null result. The tests
 * install a recording host, move the loop's clock, and compare the names the host received. The
 * bridge's state is shared by all its static calls, so the order of calls within a test matters.
 */
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/KitFixture.h"
#include "kit/api/UtilsAPI.h"
#include "runtime/Runtime.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kh {

// Reaches the bridge's facade-only paths directly.
struct APITestPeer {
    static void addAPICall(const std::string& name, reel::Value args = nullptr) {
        API::addAPICall(name, std::move(args));
    }
    static reel::Value apiCall(const std::string& name, const reel::Value& args = nullptr) {
        return API::apiCall(name, args);
    }
};

namespace {

using test::KitFixture;
using ::testing::ElementsAre;

// Each call makes a new pointer, so two observers made from the same arguments are still different
// handlers. The list is held by reference and has to outlive the calls made to the observer.
API::CallHandler observer(std::vector<std::string>& heard, std::string tag = {}) {
    return std::make_shared<const std::function<void(const std::string&)>>(
        [&heard, tag](const std::string& name) { heard.push_back(tag + name); });
}

using BridgeTest = KitFixture;

TEST_F(BridgeTest, HostAlreadyThereGetsInitBeforeTheFirstCommand) {
    installHost();
    // Installing a host does not wake the bridge. The command below does, and since the host is
    // already there, init and command are both sent inside that one call, with no time passing.
    EXPECT_EQ(API::state(), API::State::Idle);
    APITestPeer::addAPICall("FIRST", reel::Value::record({{"n", 1}}));

    ASSERT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, "FIRST"));
    EXPECT_EQ(host.calls[0].args, reel::Value::record({{"version", "3.2"}}));
    EXPECT_EQ(host.calls[1].args, reel::Value::record({{"n", 1}}));
    EXPECT_TRUE(API::isReady());
    EXPECT_EQ(API::state(), API::State::Ready);
}

TEST_F(BridgeTest, ReadingAPropertyStartsTheSearch) {
    EXPECT_EQ(API::version(), "3.2");
    EXPECT_EQ(API::state(), API::State::Searching);
    installHost();
    // The first look came with reading the version and found no host; this reaches the next one,
    // 100 ms later.
    advance(100);
    EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND));
}

TEST_F(BridgeTest, QueuedCommandsWaitForInitAndReadyCallbacksThenKeepTheirOrder) {
    std::vector<std::string> heard;
    API::API_internal::addAPICallHandler(observer(heard));

    APITestPeer::addAPICall("A");
    APITestPeer::addAPICall("B", reel::Value::record({{"x", 1}}));
    // The same command with the same arguments again: the queue does not merge duplicates, so B is
    // expected twice.
    APITestPeer::addAPICall("B", reel::Value::record({{"x", 1}}));
    // A ready callback's own command overtakes the backlog.
    API::registerAPIReadyCallback([] { APITestPeer::addAPICall("FROM_CALLBACK"); });
    EXPECT_THAT(heard, ElementsAre("A", "B", "B"));
    EXPECT_TRUE(host.calls.empty());

    advance(250);
    EXPECT_TRUE(host.calls.empty());
    installHost();
    // 250 + 100 = 350 ms, which takes in the look at 300 ms, the first one after the host arrived.
    advance(100);

    EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, "FROM_CALLBACK", "A", "B", "B"));
    // Observers heard the backlog when it was requested, not again when it was sent.
    EXPECT_THAT(heard, ElementsAre("A", "B", "B", "FROM_CALLBACK"));
}

TEST_F(BridgeTest, ImmediateCallWithoutHostIsNotMadeNorRememberedNorObserved) {
    std::vector<std::string> heard;
    API::API_internal::addAPICallHandler(observer(heard));
    host.answers["ASK"] = "answer";

    // Without a host the result is null even though an answer has been prepared. The list of names
    // below shows that the call was not kept for later either.
    EXPECT_TRUE(APITestPeer::apiCall("ASK").isNull());
    installHost();
    advance(100);
    EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND));
    EXPECT_TRUE(heard.empty());

    EXPECT_EQ(APITestPeer::apiCall("ASK", reel::Value::record({{"k", 2}})), reel::Value("answer"));
    EXPECT_EQ(host.last("ASK").args, reel::Value::record({{"k", 2}}));
    EXPECT_THAT(heard, ElementsAre("ASK"));
}

TEST_F(BridgeTest, ReadyCallbackHeldOnceAndRunAtOnceWhenReady) {
    int runs = 0;
    // Both registrations pass the same pointer, which is how the bridge can tell that they are one
    // callback. Two equal lambdas passed directly would be two callbacks.
    auto callback = std::make_shared<const std::function<void()>>([&runs] { ++runs; });
    API::registerAPIReadyCallback(callback);
    API::registerAPIReadyCallback(callback);
    EXPECT_EQ(runs, 0);

    installHost();
    advance(100);
    EXPECT_EQ(runs, 1);

    // Being held once applies only while waiting: after its run the same callback can be
    // registered again, and the count goes from 1 to 2.
    API::registerAPIReadyCallback(callback);
    EXPECT_EQ(runs, 2) << "a callback registered while ready runs inside the registration";
}

TEST_F(BridgeTest, ReadyCallbacksRunInRegistrationOrderAndOneRegisteredMeanwhileRunsAtOnce) {
    std::vector<std::string> order;
    API::registerAPIReadyCallback([&order] {
        order.push_back("first");
        // The bridge already counts as ready while it runs its callbacks, so this one runs inside
        // the first and comes before the second, although that was registered earlier.
        API::registerAPIReadyCallback([&order] { order.push_back("inside first"); });
    });
    API::registerAPIReadyCallback([&order] { order.push_back("second"); });
    installHost();
    advance(100);
    EXPECT_THAT(order, ElementsAre("first", "inside first", "second"));
}

TEST_F(BridgeTest, ObserversAreHeldOnceAndTheirFailuresSwallowed) {
    std::vector<std::string> heard;
    auto first = observer(heard, "1:");
    // The failing observer stands between two working ones, to show that its exception stops
    // neither the later observer nor the command itself.
    auto failing = std::make_shared<const std::function<void(const std::string&)>>(
        [](const std::string&) { throw std::runtime_error("observer broke"); });
    auto last = observer(heard, "2:");
    API::API_internal::addAPICallHandler(first);
    API::API_internal::addAPICallHandler(first);
    API::API_internal::addAPICallHandler(failing);
    API::API_internal::addAPICallHandler(last);
    API::API_internal::addAPICallHandler(nullptr);
    // The observer passed here is a new pointer that was never added, so nothing is removed.
    API::API_internal::removeAPICallHandler(observer(heard, "never added"));
    installHost();
    advance(100);

    APITestPeer::addAPICall("Q");
    APITestPeer::apiCall("I");
    EXPECT_THAT(heard, ElementsAre("1:Q", "2:Q", "1:I", "2:I"));
    EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, "Q", "I"));

    API::API_internal::removeAPICallHandler(first);
    APITestPeer::addAPICall("R");
    EXPECT_THAT(heard, ElementsAre("1:Q", "2:Q", "1:I", "2:I", "2:R"));
}

TEST_F(BridgeTest, ObserverMayRemoveItselfWhileHearingAQueuedCommand) {
    std::vector<std::string> heard;
    // The handler needs its own pointer to remove itself, but that pointer exists only once the
    // handler has been made. It therefore captures this shared cell, which is filled by the
    // assignment below and read when a command is heard.
    auto self = std::make_shared<API::CallHandler>();
    *self = std::make_shared<const std::function<void(const std::string&)>>(
        [&heard, self](const std::string& name) {
            heard.push_back(name);
            // Removing the current handler must not make the round skip the next one: other still
            // hears ONE.
            API::API_internal::removeAPICallHandler(*self);
        });
    API::API_internal::addAPICallHandler(*self);
    auto other = observer(heard, "other:");
    API::API_internal::addAPICallHandler(other);

    APITestPeer::addAPICall("ONE");
    APITestPeer::addAPICall("TWO");
    EXPECT_THAT(heard, ElementsAre("ONE", "other:ONE", "other:TWO"));
    self->reset();  // break the cycle the observer keeps on itself
}

TEST_F(BridgeTest, ObserverAddedWhileHearingAQueuedCommandHearsFromTheNextOne) {
    std::vector<std::string> heard;
    auto late = observer(heard, "late:");
    auto adder = std::make_shared<const std::function<void(const std::string&)>>(
        [&heard, late](const std::string& name) {
            heard.push_back(name);
            // This runs for each command, but late is held only once. Added during ONE, it hears
            // TWO a single time.
            API::API_internal::addAPICallHandler(late);
        });
    API::API_internal::addAPICallHandler(adder);

    APITestPeer::addAPICall("ONE");
    APITestPeer::addAPICall("TWO");
    EXPECT_THAT(heard, ElementsAre("ONE", "TWO", "late:TWO"));
}

TEST_F(BridgeTest, HostFoundOnceAndNeverReplaced) {
    installHost();
    ASSERT_TRUE(API::isReady());
    test::RecordingHost other;
    // Another host takes the slot after the bridge has found its own; the command below must still
    // go to the first one.
    putHostInSlot(other.function());
    APITestPeer::addAPICall("AFTER");
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(host.count("AFTER"), 1u);
}

// Looks at 0 ms and at each of 100 ticks of 100 ms: a host that arrives by 10000 ms is
// found at the 101st look, one that arrives later never is.
struct ArrivalCase {
    double installAtMs;
    bool found;
};

class BridgeGiveUpTest : public KitFixture, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(BridgeGiveUpTest, HostArrivingLateIsFoundOnlyWithinTheHundredTicks) {
    const ArrivalCase c = GetParam();
    // Starts the search at 0 ms, and is also the command that must arrive if the host is found.
    APITestPeer::addAPICall("QUEUED");
    int readyRuns = 0;
    API::registerAPIReadyCallback([&readyRuns] { ++readyRuns; });

    advance(c.installAtMs, 1);
    // The first look is already over here, so even a host installed at 0 ms is found only by the
    // tick at 100 ms.
    installHost();
    // 20 s is longer than the whole search of 10 s, so the outcome is final in each case.
    advance(20000);

    EXPECT_EQ(API::isReady(), c.found);
    EXPECT_EQ(API::state(), c.found ? API::State::Ready : API::State::GivenUp);
    EXPECT_EQ(readyRuns, c.found ? 1 : 0);
    if (c.found) {
        EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, "QUEUED"));
    } else {
        EXPECT_TRUE(host.calls.empty());
        // Still queued, never sent: the search is over for the rest of the run.
        APITestPeer::addAPICall("LATER");
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(loop.scheduler().pendingCount(), 0u) << "the detection timer must be gone";
    }
}

// 9999 and 10001 lie on either side of the last look at 10000 ms: the first host is found by it,
// the second comes 1 ms too late.
INSTANTIATE_TEST_SUITE_P(Arrivals, BridgeGiveUpTest,
                         ::testing::Values(ArrivalCase{0, true}, ArrivalCase{50, true},
                                           ArrivalCase{5000, true}, ArrivalCase{9999, true},
                                           ArrivalCase{10001, false}, ArrivalCase{15000, false}),
                         kh::test::caseNameBy(&ArrivalCase::installAtMs));

TEST_F(BridgeTest, WithoutALoopTheFirstLookIsTheOnlyOne) {
    // With no loop there are no ticks to look again on, so a first look that finds nothing ends
    // the search at once.
    Runtime::reset();
    APITestPeer::addAPICall("QUEUED");
    EXPECT_EQ(API::state(), API::State::GivenUp);
}

}  // namespace
}  // namespace kh
