/*
 * Checks how an event dispatched on a property travels. The display object it is attached to gets
 * a copy first, which may bubble up the display tree, and then the property's own listeners run
 * and decide the result. A small tree of parent and target gives the copy somewhere to climb, and
 * the tests compare the order in which the listeners were called. The last test covers the copying
 * of the event itself.
 */
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyEvent.h"
#include "property/inner/PropertyFixture.h"
#include "property/inner/PropertyManager.h"
#include "property/inner/RecordingProperty.h"
#include "reel/display/DisplayEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kh::test {
namespace {

class PropertyEventsTest : public PropertyFixture {
  protected:
    void SetUp() override {
        PropertyFixture::SetUp();
        parent = box(0, 0, 100, 100);
        target = std::make_shared<reel::Sprite>();
        parent->addChild(target);
        property = std::make_shared<RecordingProperty>();
    }

    // Records who heard an event of `type`, and its data.
    void listen(reel::EventDispatcher& source, const std::string& who, const char* type) {
        // The name is captured by value because the listener outlives this call. Events that are
        // not a PropertyEvent add a name but no data, so the two lists can differ in length.
        source.addEventListener(type, [this, who](reel::Event& e) {
            heard.push_back(who);
            if (auto* p = dynamic_cast<PropertyEvent*>(&e)) data.push_back(p->data());
        });
    }

    std::shared_ptr<reel::Sprite> parent;
    std::shared_ptr<reel::Sprite> target;
    std::shared_ptr<RecordingProperty> property;
    std::vector<std::string> heard;
    std::vector<reel::Value> data;
};

TEST_F(PropertyEventsTest, ListenersOnTheObjectHearACopyFirst) {
    PropertyManager::addProperty(target, property);
    // The property's listener is registered first, so hearing "ui" first cannot come from the
    // order of registration.
    listen(*property, "property", PropertyEvent::DRAG_START);
    listen(*target, "ui", PropertyEvent::DRAG_START);
    listen(*parent, "parent", PropertyEvent::DRAG_START);

    // Bubbling is off here, so the parent stays silent although its listener is in place.
    PropertyEvent event(PropertyEvent::DRAG_START, false, false, reel::Value("tool3"));
    EXPECT_TRUE(property->dispatchEvent(event));
    EXPECT_EQ(heard, (std::vector<std::string>{"ui", "property"}));
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].toText(), "tool3");
    EXPECT_EQ(data[1].toText(), "tool3");

    // A bubbling event climbs the display tree from the object.
    heard.clear();
    property->dispatchEvent(PropertyEvent(PropertyEvent::DRAG_START, true));
    EXPECT_EQ(heard, (std::vector<std::string>{"ui", "parent", "property"}));
}

TEST_F(PropertyEventsTest, WithoutAnObjectOnlyThePropertyHearsIt) {
    // The property has not been attached, so it has no object to pass a copy to, and the listener
    // on the target hears nothing.
    listen(*property, "property", PropertyEvent::DRAG_RELEASE);
    listen(*target, "ui", PropertyEvent::DRAG_RELEASE);
    property->dispatchEvent(PropertyEvent(PropertyEvent::DRAG_RELEASE));
    EXPECT_EQ(heard, std::vector<std::string>{"property"});
}

TEST_F(PropertyEventsTest, TheResultIsThatOfThePropertysOwnDispatch) {
    PropertyManager::addProperty(target, property);
    // The event is cancelable, but this listener cancels only the copy, so the first dispatch
    // still returns true. The same call on the property's own listener turns the result to false.
    target->addEventListener("x", [](reel::Event& e) { e.preventDefault(); });
    EXPECT_TRUE(property->dispatchEvent(PropertyEvent("x", false, true)));
    property->addEventListener("x", [](reel::Event& e) { e.preventDefault(); });
    EXPECT_FALSE(property->dispatchEvent(PropertyEvent("x", false, true)));
}

TEST_F(PropertyEventsTest, AnObjectListenerThatEndsThePropertyDoesNotStopItsOwnDispatch) {
    // Made to clear its link on dispose, so the object is gone from the property by the time its
    // own listeners are due. They must still be called.
    auto ending = std::make_shared<RecordingProperty>(true);
    PropertyManager::addProperty(target, ending);
    target->addEventListener("x", [&](reel::Event&) { ending->endItself(); });
    listen(*ending, "property", "x");
    ending->dispatchEvent("x");
    EXPECT_EQ(heard, std::vector<std::string>{"property"});
    EXPECT_EQ(ending->ui(), nullptr);
}

TEST(PropertyEventTest, CloneKeepsTypeFlagsAndData) {
    const PropertyEvent event("dragStart", true, true, reel::Value(42));
    const std::unique_ptr<reel::Event> copy = event.clone();
    // Cloned through the base type, the copy must still be a PropertyEvent, or the data would be
    // lost on the way to the object.
    auto* typed = dynamic_cast<PropertyEvent*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->type(), "dragStart");
    EXPECT_TRUE(typed->bubbles());
    EXPECT_TRUE(typed->cancelable());
    EXPECT_EQ(typed->data(), reel::Value(42));
    const PropertyEvent plain("dragRelease");
    EXPECT_FALSE(plain.bubbles());
    EXPECT_FALSE(plain.cancelable());
    EXPECT_TRUE(plain.data().isNull());
}

}  // namespace
}  // namespace kh::test
