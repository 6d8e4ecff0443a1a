/*
 * Checks that an excluded object is invisible while a stage snapshot is drawn and gets its earlier
 * visibility back afterwards. The properties listen to a start and an end event on one
 * process-wide source, and the `snapshot` helper sends that pair around a callback that looks at
 * the stage in between. On one object only one exclusion is active at a time, and most of the
 * tests deal with what happens when exclusions overlap, end midway or are dropped.
 */
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"
#include "property/utils/StagedPropertyFixture.h"

#include <type_traits>

namespace kh::test {
namespace {

// Only the class can make the token its constructor needs.
static_assert(!std::is_default_constructible_v<GlobalEventDispacher::Token>);
// With the check above it, this keeps the one from `instance()` as the source to use: listeners on
// a second one would miss the snapshot events.
static_assert(!std::is_default_constructible_v<GlobalEventDispacher>);

class ExcludeSnapshotPropertyTest : public StagedPropertyFixture {
  protected:
    // What a stage snapshot announces around its drawing; `during` runs in between.
    template <class F>
    void snapshot(F&& during) {
        // Dispatch runs the listeners before it returns, so the objects are already hidden when
        // `during` starts.
        GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::START_STAGE_SNAPSHOT);
        during();
        GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::END_STAGE_SNAPSHOT);
    }

    std::shared_ptr<ExcludeSnapshotProperty> exclude(const std::shared_ptr<reel::Sprite>& ui) {
        auto property = std::make_shared<ExcludeSnapshotProperty>();
        PropertyManager::addProperty(ui, property);
        return property;
    }
};

TEST_F(ExcludeSnapshotPropertyTest, OneSharedSourceForTheWholeProcess) {
    EXPECT_EQ(&GlobalEventDispacher::instance(), &GlobalEventDispacher::instance());
    EXPECT_EQ(GlobalEventDispacher::sharedInstance().get(), &GlobalEventDispacher::instance());
}

TEST_F(ExcludeSnapshotPropertyTest, HiddenForTheDrawingOnlyAndHiddenOnesStayHidden) {
    auto shown = box(10, 10, 50, 50);
    auto hidden = box(100, 10, 50, 50);
    // Hidden before the exclusion begins, so showing every excluded object at the end would be
    // wrong: each goes back to what it was.
    hidden->setVisible(false);
    auto other = box(200, 10, 50, 50);
    exclude(shown);
    exclude(hidden);

    snapshot([&] {
        EXPECT_FALSE(shown->visible());
        EXPECT_FALSE(hidden->visible());
        EXPECT_TRUE(other->visible());
    });
    EXPECT_TRUE(shown->visible());
    EXPECT_FALSE(hidden->visible());
    EXPECT_TRUE(other->visible());
}

TEST_F(ExcludeSnapshotPropertyTest, SecondExclusionOnOneObjectStaysInactive) {
    auto button = box(10, 10, 50, 50);
    auto first = exclude(button);
    auto second = exclude(button);
    EXPECT_TRUE(first->active());
    EXPECT_FALSE(second->active());

    // Two active ones would remember "hidden" the second time and never show it again.
    snapshot([&] { EXPECT_FALSE(button->visible()); });
    EXPECT_TRUE(button->visible());

    // The first one's end does not wake the second one up.
    PropertyManager::removeProperty(first);
    // The second property is still registered on the button, yet the button no longer counts as
    // excluded, since being active is settled once, at attachment.
    EXPECT_FALSE(ExcludeSnapshotProperty::isExcluded(button.get()));
    snapshot([&] { EXPECT_TRUE(button->visible()); });
    // With the first one gone a new one becomes the active one.
    auto third = exclude(button);
    EXPECT_TRUE(third->active());
    snapshot([&] { EXPECT_FALSE(button->visible()); });
    EXPECT_TRUE(button->visible());
}

TEST_F(ExcludeSnapshotPropertyTest, DisposedExclusionNoLongerHides) {
    auto button = box(10, 10, 50, 50);
    auto property = exclude(button);
    PropertyManager::removeProperty(button);
    EXPECT_EQ(property->ui(), nullptr);
    snapshot([&] { EXPECT_TRUE(button->visible()); });
    // Already removed along with its object, so this second removal finds no entry and must do no
    // harm.
    PropertyManager::removeProperty(property);
}

TEST_F(ExcludeSnapshotPropertyTest, EndedDuringASnapshotShowsItsObjectAgain) {
    auto button = box(10, 10, 50, 50);
    exclude(button);
    // The end event comes when the property is already gone, so its dispose has to bring the
    // visibility back itself.
    snapshot([&] { PropertyManager::removeProperty(button); });
    EXPECT_TRUE(button->visible());
}

TEST_F(ExcludeSnapshotPropertyTest, NestedStartKeepsTheVisibilityFromBeforeTheFirst) {
    auto button = box(10, 10, 50, 50);
    exclude(button);
    // The events run start, start, end, end. At the second start the button is already hidden, and
    // remembering that state would leave it hidden for good.
    snapshot([&] { snapshot([] {}); });
    EXPECT_TRUE(button->visible());
    // An end without a start changes nothing.
    button->setVisible(false);
    GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::END_STAGE_SNAPSHOT);
    EXPECT_FALSE(button->visible());
}

TEST_F(ExcludeSnapshotPropertyTest, PropertyForgottenWithoutEndingLeavesNoTrace) {
    auto button = box(10, 10, 50, 50);
    // The pointer returned by `exclude` is gone after this line, which leaves the registry as the
    // property's only lasting owner.
    std::weak_ptr<ExcludeSnapshotProperty> weak = exclude(button);
    PropertyManager::reset();
    EXPECT_TRUE(weak.expired()) << "the global source holds its listeners weakly";
    EXPECT_FALSE(ExcludeSnapshotProperty::isExcluded(button.get()));
    snapshot([&] { EXPECT_TRUE(button->visible()); });
    // A mark left behind on the button would make this new exclusion inactive, like a second one.
    EXPECT_TRUE(exclude(button)->active());
}

}  // namespace
}  // namespace kh::test
