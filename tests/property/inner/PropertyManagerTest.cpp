/*
 * Pins down the registry that maps keys to properties: attaching, taking over keys, moving to
 * another object, removal and the timed sweep. Attaching sets the link to the object and starts
 * the property, removing deletes the entry and then disposes, and the sweep drops entries whose
 * property has lost its link. RecordingProperty counts starts and ends, so the tests can tell one
 * dispose per entry from one per property. The registry is static and shared, so each test reads
 * its state through keys, size and lookups.
 */
#include "kit/api/GameError.h"
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyFixture.h"
#include "property/inner/PropertyManager.h"
#include "property/inner/RecordingProperty.h"
#include "reel/core/Value.h"
#include "reel/display/DisplayEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace kh::test {
namespace {

using PM = PropertyManager;

class PropertyManagerTest : public PropertyFixture {
  protected:
    // Without `clearsUi` the link survives a dispose and every further dispose is counted again.
    // With it the link is cleared, and a repeated dispose raises only `disposeCalls`.
    std::shared_ptr<RecordingProperty> prop(bool clearsUi = false) {
        return std::make_shared<RecordingProperty>(clearsUi);
    }
    // Every call makes a new box at the same place, so the tests tell objects apart by identity
    // and not by position.
    std::shared_ptr<reel::Sprite> ui() { return box(10, 10, 50, 50); }
};

TEST_F(PropertyManagerTest, MissingDisplayObjectIsRefusedAndChangesNothing) {
    auto a = prop();
    PM::addProperty(ui(), a, "a");
    try {
        // Uses the key that is already taken: if the old entry were released before the object was
        // checked, "a" would be disposed by a call that fails.
        PM::addProperty(nullptr, prop(), "a");
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "The target ui should not be null!");
    }
    EXPECT_EQ(PM::getProperty("a"), a);
    EXPECT_EQ(a->disposes, 0);
    EXPECT_EQ(PM::size(), 1u);
    EXPECT_THROW(PM::addProperty(ui(), nullptr, "b"), GameError);
    EXPECT_EQ(PM::size(), 1u);
}

TEST_F(PropertyManagerTest, AttachingSetsTheLinkStartsOnceAndMakesDistinctAutomaticKeys) {
    auto target = ui();
    auto a = prop();
    auto b = prop();
    PM::addProperty(target, a);
    PM::addProperty(target, b);
    EXPECT_EQ(a->ui(), target);
    ASSERT_EQ(a->initUis.size(), 1u);
    EXPECT_EQ(a->initUis[0], target.get());
    const std::vector<std::string> keys = PM::keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);
    for (const std::string& key : keys) {
        // The prefix is eight characters long, and all the rest must parse as one number from 0 up
        // to but not including 1.
        ASSERT_EQ(key.rfind("plumtoy_", 0), 0u) << key;
        double n = -1;
        const std::string digits = key.substr(8);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        EXPECT_EQ(ec, std::errc()) << key;
        EXPECT_EQ(end, digits.data() + digits.size()) << key;
        EXPECT_GE(n, 0.0);
        EXPECT_LT(n, 1.0);
    }
    EXPECT_EQ(PM::getProperties(target).size(), 2u);
}

TEST_F(PropertyManagerTest, AttachingToTheSameObjectAgainChangesNothing) {
    auto target = ui();
    auto a = prop();
    PM::addProperty(target, a, "a");
    // The same key, no key and a different key are tried in turn. The property is already linked
    // to this object, so none of them starts it again or adds an entry.
    PM::addProperty(target, a, "a");
    PM::addProperty(target, a);
    PM::addProperty(target, a, "other");
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->disposes, 0);
    EXPECT_EQ(PM::keys(), std::vector<std::string>{"a"});
}

TEST_F(PropertyManagerTest, AKeyTakenOverDisposesTheOldPropertyWhichStaysUnderItsOtherKey) {
    auto target = ui();
    auto a = prop();
    auto b = prop();
    PM::addProperty(target, b, "k");
    PM::addProperty(target, a, "k");
    EXPECT_EQ(b->disposes, 1);
    EXPECT_EQ(PM::getProperty("k"), a);
    EXPECT_EQ(PM::size(), 1u);

    auto c = prop();
    auto d = prop();
    PM::addProperty(target, c, "one");
    PM::addProperty(ui(), c, "two");  // re-attached elsewhere: now under both keys
    // Taking over "one" disposes `c` but deletes only that entry, so `c` can still be found under
    // "two".
    PM::addProperty(target, d, "one");
    EXPECT_EQ(PM::getProperty("one"), d);
    EXPECT_EQ(PM::getProperty("two"), c);
}

TEST_F(PropertyManagerTest, ReattachingElsewhereDisposesAndKeepsBothEntriesLinkedToTheNewObject) {
    auto first = ui();
    auto second = ui();
    auto a = prop();
    PM::addProperty(first, a, "old");
    // Moving ends the property on the first object and starts it on the second, but the entry
    // under "old" stays. Both keys now lead to the same property, so the second object lists it
    // twice.
    PM::addProperty(second, a, "new");
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(a->inits, 2);
    EXPECT_EQ(a->ui(), second);
    EXPECT_EQ(PM::getProperty("old"), a);
    EXPECT_EQ(PM::getProperty("new"), a);
    EXPECT_TRUE(PM::getProperties(first).empty());
    EXPECT_EQ(PM::getProperties(second).size(), 2u);

    // Under two keys now: a third object disposes it once per entry.
    PM::addProperty(first, a);
    // One dispose from the first move and two from this one, for the entries "old" and "new", make
    // three.
    EXPECT_EQ(a->disposes, 3);
    EXPECT_EQ(PM::size(), 3u);

    PM::removeProperty(a);
    // Three entries are removed and each disposes the property once more: 3 + 3 = 6.
    EXPECT_EQ(a->disposes, 6);
    EXPECT_EQ(PM::size(), 0u);
}

TEST_F(PropertyManagerTest, RemovingByKeyObjectOrPropertyDeletesThenDisposes) {
    auto target = ui();
    auto other = ui();
    auto a = prop();
    auto b = prop();
    auto c = prop();
    PM::addProperty(target, a, "a");
    PM::addProperty(target, b, "b");
    PM::addProperty(other, c, "c");

    PM::removeProperty("unknown");
    EXPECT_EQ(PM::size(), 3u);

    // Starts as true so that the check fails if the hook is never run. The entry must be gone
    // before dispose, so that code running there no longer finds the property.
    bool registeredDuringDispose = true;
    a->onDispose = [&] { registeredDuringDispose = PM::getProperty("a") != nullptr; };
    PM::removeProperty(std::string("a"));
    EXPECT_FALSE(registeredDuringDispose);
    EXPECT_EQ(a->disposes, 1);

    // Removing by object takes every entry linked to it. Only "b" is left there, and "c" belongs
    // to the other box.
    PM::removeProperty(target);
    EXPECT_EQ(b->disposes, 1);
    EXPECT_EQ(PM::keys(), std::vector<std::string>{"c"});

    PM::removeProperty(c.get());
    EXPECT_EQ(c->disposes, 1);
    EXPECT_EQ(PM::size(), 0u);
    // A button-like property keeps its link after dispose.
    EXPECT_EQ(c->ui(), other);
}

// Targets that name nothing: each leaves the registry as it was.
class IgnoredTargetTest : public PropertyManagerTest,
                          public ::testing::WithParamInterface<reel::Value> {};

TEST_P(IgnoredTargetTest, RemoveIgnoresIt) {
    auto a = prop();
    // The key is "7" on purpose: a number or list turned into text on the way in could match it
    // and remove the entry.
    PM::addProperty(ui(), a, "7");
    PM::removeProperty(GetParam());
    EXPECT_EQ(PM::size(), 1u);
    EXPECT_EQ(a->disposes, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, IgnoredTargetTest,
                         ::testing::Values(reel::Value(""), reel::Value(7), reel::Value(7.0),
                                           reel::Value(true), reel::Value(nullptr),
                                           reel::Value(reel::ValueList{reel::Value("7")})));

TEST_F(PropertyManagerTest, NullAndEmptyTargetsAreIgnored) {
    auto a = prop();
    PM::addProperty(ui(), a, "a");
    PM::removeProperty(nullptr);
    PM::removeProperty("");
    // The casts choose the overload, as a bare null would not say which pointer type is meant.
    PM::removeProperty(static_cast<const char*>(nullptr));
    PM::removeProperty(static_cast<const reel::DisplayObject*>(nullptr));
    PM::removeProperty(std::shared_ptr<RecordingProperty>());
    EXPECT_EQ(PM::size(), 1u);
    // A Value holding text does count as a key, unlike the numbers, flag, null and list that are
    // ignored.
    PM::removeProperty(reel::Value("a"));
    EXPECT_EQ(PM::size(), 0u);
}

TEST_F(PropertyManagerTest, ErrorsOfDisposeAreSwallowedAndTheEntryIsGone) {
    auto target = ui();
    auto a = prop();
    auto b = prop(true);
    a->throwOnDispose = true;
    b->throwOnDispose = true;
    PM::addProperty(target, a, "a");
    PM::addProperty(target, b, "b");
    EXPECT_NO_THROW(PM::removeProperty("a"));
    EXPECT_EQ(PM::getProperty("a"), nullptr);
    // Called directly, not through the manager, so the error reaches the caller. The link was
    // cleared before the throw, which is why the sweep below finds the property ended, and its
    // repeated dispose returns early without throwing.
    EXPECT_THROW(b->endItself(), std::runtime_error);
    EXPECT_NO_THROW(PM::gc());
    EXPECT_EQ(PM::size(), 0u);
}

TEST_F(PropertyManagerTest, NestedChangesFromDisposeDuringAWalkVisitEachOldEntryOnce) {
    auto target = ui();
    auto a = prop();
    auto b = prop();
    auto c = prop();
    auto late = prop();
    PM::addProperty(target, a, "a");
    PM::addProperty(target, b, "b");
    PM::addProperty(target, c, "c");
    // Whichever of them goes first takes the others with it and adds a newcomer.
    auto cascade = [&] {
        // An entry is deleted before its dispose runs, so removing the one being disposed finds
        // nothing. That keeps the cascade from going round for ever.
        PM::removeProperty("a");
        PM::removeProperty("b");
        PM::removeProperty("c");
        // The cascade runs once in each of the three disposes, but `late` is attached only the
        // first time, as the repeats name the same object. It shares the target, so a walk over
        // the live entries would remove it too.
        PM::addProperty(target, late, "late");
    };
    a->onDispose = cascade;
    b->onDispose = cascade;
    c->onDispose = cascade;
    PM::removeProperty(target);
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(b->disposes, 1);
    EXPECT_EQ(c->disposes, 1);
    // The newcomer did not exist when the walk began.
    EXPECT_EQ(PM::keys(), std::vector<std::string>{"late"});
    EXPECT_EQ(late->disposes, 0);
}

TEST_F(PropertyManagerTest, TheSweepComesThirtySecondsAfterTheLatestAttachmentAndRepeats) {
    auto ended = prop(true);
    auto kept = prop(true);
    PM::addProperty(ui(), ended, "ended");
    EXPECT_TRUE(PM::initialized());
    advance(20000);
    // Ending from inside clears the link but leaves the entry, which waits for the sweep.
    ended->endItself();
    PM::addProperty(ui(), kept, "kept");  // restarts the count
    // This is 40 s after the first attachment but only 20 s after the second, so no sweep is due
    // until 50 s.
    advance(20000);
    EXPECT_EQ(PM::size(), 2u) << "swept 30 s after the first attachment";
    advance(10000);
    EXPECT_EQ(PM::keys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(ended->disposeCalls, 2) << "the sweep disposes once more";
    EXPECT_EQ(ended->disposes, 1);

    kept->endItself();
    // The world ticks every 10 ms, so this stops one tick short of the 30 s and the next tick
    // brings the sweep.
    advance(29990);
    EXPECT_EQ(PM::size(), 1u);
    advance(10);
    EXPECT_EQ(PM::size(), 0u) << "the next sweep, 30 s after the one before";
}

TEST_F(PropertyManagerTest, AttachingTheSameAgainDoesNotRestartTheSweep) {
    auto target = ui();
    auto a = prop();
    auto ended = prop(true);
    PM::addProperty(target, a, "a");
    PM::addProperty(ui(), ended, "ended");
    ended->endItself();
    advance(20000);
    PM::addProperty(target, a, "a");
    // At 30 s from the last real attachment the sweep comes. Had the repeated call at 20 s
    // restarted the count, "ended" would still be there.
    advance(10000);
    EXPECT_EQ(PM::getProperty("ended"), nullptr);
}

TEST_F(PropertyManagerTest, TheSweepLeavesLinkedPropertiesEvenOffTheStage) {
    auto target = ui();
    auto a = prop(true);
    PM::addProperty(target, a, "a");
    stage.removeChild(target.get());
    // The sweep goes by the link and not by the stage. It is called by hand first and then left to
    // the timer, and both must spare the property.
    PM::gc();
    advance(30000);
    EXPECT_EQ(PM::getProperty("a"), a);
    EXPECT_EQ(a->disposes, 0);
}

TEST_F(PropertyManagerTest, AWeakAttachmentEndsWhenTheObjectLeavesTheStage) {
    auto weakUi = ui();
    auto strongUi = ui();
    auto weak = prop(true);
    auto strong = prop(true);
    // The last argument makes the attachment weak: leaving the stage ends the property at once.
    // The strong one below goes through the same removal and keeps running.
    PM::addProperty(weakUi, weak, "weak", true);
    PM::addProperty(strongUi, strong, "strong");
    stage.removeChild(weakUi.get());
    stage.removeChild(strongUi.get());
    EXPECT_EQ(weak->disposes, 1);
    EXPECT_EQ(weak->ui(), nullptr);
    EXPECT_EQ(strong->disposes, 0);
    EXPECT_EQ(PM::size(), 2u) << "the entry stays until the sweep";
    advance(30000);
    EXPECT_EQ(PM::keys(), std::vector<std::string>{"strong"});
}

TEST_F(PropertyManagerTest, AnOldObjectLeavingTheStageDoesNotEndAPropertyMovedElsewhere) {
    auto first = ui();
    auto second = ui();
    auto a = prop();
    PM::addProperty(first, a, "a", true);
    PM::addProperty(second, a, "b");
    // The move has already disposed the property once, so the count is read here and compared, not
    // expected to be zero.
    const int before = a->disposes;
    stage.removeChild(first.get());
    EXPECT_EQ(a->disposes, before);
}

TEST_F(PropertyManagerTest, ARemovedPropertyAttachedAgainStartsAfresh) {
    auto target = ui();
    auto a = prop(true);
    PM::addProperty(target, a, "a");
    // Ending clears the link, so attaching to the same object again is a new start and not the
    // repeat that changes nothing.
    PM::removeProperty(a);
    EXPECT_EQ(a->ui(), nullptr);
    PM::addProperty(target, a, "a");
    EXPECT_EQ(a->inits, 2);
    EXPECT_EQ(a->ui(), target);
    EXPECT_EQ(PM::getProperty("a"), a);
}

TEST_F(PropertyManagerTest, TheRegistryKeepsTheObjectAliveUntilTheLinkIsClearedAndSwept) {
    std::weak_ptr<reel::DisplayObject> watch;
    {
        auto target = ui();
        watch = target;
        PM::addProperty(target, prop(true), "a");
        // Off the stage and with the local pointer about to go, the box is owned only through the
        // property's link.
        stage.removeChild(target.get());
    }
    EXPECT_FALSE(watch.expired());
    std::dynamic_pointer_cast<RecordingProperty>(PM::getProperty("a"))->endItself();
    // Clearing the link frees the box right away, while the property's own entry remains until the
    // sweep below.
    EXPECT_TRUE(watch.expired());
    PM::gc();
    EXPECT_EQ(PM::size(), 0u);
}

}  // namespace
}  // namespace kh::test
