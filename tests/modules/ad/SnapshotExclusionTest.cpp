// Every promotion button hides while the stage is drawn into a snapshot.
#include "AdFixture.h"
#include "modules/ad/AppStoreButton.h"
#include "modules/ad/MiniGame.h"
#include "modules/ad/ShortcutButton.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"

#include <functional>

namespace kh::test {
namespace {

struct Kind {
    const char* name;
    std::function<std::shared_ptr<PromoButtonBase>()> make;
};

class PromoSnapshotExclusion : public AdFixture, public ::testing::WithParamInterface<Kind> {};

TEST_P(PromoSnapshotExclusion, HidesDuringASnapshotFromCreationOn) {
    measure("Linux phone", true);
    std::shared_ptr<PromoButtonBase> button = GetParam().make();
    EXPECT_TRUE(ExcludeSnapshotProperty::isExcluded(button.get()));
    stage.addChild(button);
    advance(kTickMs);
    ASSERT_TRUE(button->visible()) << "the debug placeholder shows";
    GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::START_STAGE_SNAPSHOT);
    EXPECT_FALSE(button->visible());
    GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::END_STAGE_SNAPSHOT);
    EXPECT_TRUE(button->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PromoSnapshotExclusion,
    ::testing::Values(Kind{"AppStoreButton", [] { return AppStoreButton::create(); }},
                      Kind{"MiniGame", [] { return MiniGame::create(); }},
                      Kind{"ShortcutButton", [] { return ShortcutButton::create(); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kh::test
