// One shortcut popup at a time: taps on the button while its popup is up, or while a
// confirmed popup is still shrinking away, open nothing more, and every banner hide the
// popups ask for is matched by one show. A popup ended another way (taken down by its
// key, its button disposed) frees the button and lets go of the alert.
#include "AdFixture.h"
#include "modules/ad/ShortcutAlert.h"
#include "modules/ad/ShortcutButton.h"
#include "property/core/PopupProperty.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"

#include <ostream>

namespace kh::test {
namespace {

class ShortcutAlertOnceTest : public AdFixture {
  protected:
    void SetUp() override {
        AdFixture::SetUp();
        installHost();
        button = ShortcutButton::create(60);
        button->setPosition(300, 450);
        stage.addChild(button);
        advance(kTickMs);
        ASSERT_TRUE(button->visible());
        // The start button turned the banner on before anyone reached the shortcut.
        AdAPI::showBannerAd();
        hostCalls.clear();
    }

    // A click on the button as the stage would send it, whatever lies over it.
    void clickButton() {
        button->dispatchEvent(reel::MouseEvent(reel::MouseEvent::CLICK, button->x(), button->y()));
    }

    void tapChild(const ShortcutAlert& alert, const char* name) {
        const reel::DisplayObject* child = alert.art()->asContainer()->getChildByName(name);
        ASSERT_NE(child, nullptr) << name;
        const reel::Point at = child->localToGlobal({0, 0});
        tap(at.x, at.y);
    }

    // How many popup panels are on the stage.
    int popupsShown() const {
        int n = 0;
        for (const auto& child : stage.children()) {
            const auto* wrapper = child->asContainer();
            if (!wrapper || wrapper->numChildren() != 1) continue;
            const reel::DisplayObject* inner = wrapper->getChildAt(0);
            n += inner->asContainer() &&
                 inner->asContainer()->getChildByName(ShortcutAlert::OK_BUTTON);
        }
        return n;
    }

    // Banner hides minus shows asked of the host.
    int bannerBalance() const {
        int hidden = 0;
        for (const bool visible : bannerRequests()) hidden += visible ? -1 : 1;
        return hidden;
    }
    std::vector<bool> bannerRequests() const {
        std::vector<bool> out;
        for (const auto& args : callsOf(HostCommand::SET_BANNER_AD_VISIBLE))
            out.push_back(args.get("visible").toBool(false));
        return out;
    }

    std::shared_ptr<ShortcutButton> button;
};

TEST_F(ShortcutAlertOnceTest, TapsWhileThePopupIsUpOpenNoSecond) {
    clickButton();
    const std::shared_ptr<ShortcutAlert> first = button->alert();
    ASSERT_NE(first, nullptr);
    advance(100);
    clickButton();
    clickButton();
    EXPECT_EQ(button->alert(), first);
    advance(1500);
    EXPECT_EQ(popupsShown(), 1);
    EXPECT_GT(bannerBalance(), 0) << "hidden while the popup is up";
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());

    tapChild(*first, ShortcutAlert::CLOSE_BUTTON);
    EXPECT_FALSE(first->isOpen());
    advance(1000);
    EXPECT_EQ(popupsShown(), 0);
    EXPECT_EQ(bannerBalance(), 0);
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
}

TEST_F(ShortcutAlertOnceTest, AfterConfirmingEachTapOpensOneAndOneCloseClosesIt) {
    clickButton();
    advance(700);
    ASSERT_NE(button->alert(), nullptr);
    tapChild(*button->alert(), ShortcutAlert::OK_BUTTON);
    EXPECT_EQ(callsOf(HostCommand::UTIL_CREATE_SHORTCUT).size(), 1u);

    // At once, while the confirmed popup still shrinks away, and again later.
    clickButton();
    const std::shared_ptr<ShortcutAlert> second = button->alert();
    ASSERT_NE(second, nullptr);
    clickButton();
    advance(1500);
    clickButton();
    EXPECT_EQ(button->alert(), second);
    EXPECT_EQ(popupsShown(), 1);
    EXPECT_GT(bannerBalance(), 0);
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());

    tapChild(*second, ShortcutAlert::CLOSE_BUTTON);
    advance(1000);
    EXPECT_EQ(popupsShown(), 0);
    EXPECT_EQ(bannerBalance(), 0);
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    EXPECT_EQ(PropertyManager::getProperty(ShortcutAlert::POPUP_KEY), nullptr);
    EXPECT_EQ(callsOf(HostCommand::UTIL_CREATE_SHORTCUT).size(), 1u);

    // And the next tap opens one again.
    clickButton();
    advance(700);
    EXPECT_EQ(popupsShown(), 1);
}

TEST_F(ShortcutAlertOnceTest, APopupTakenDownByItsKeyEndsTheAlertAndFreesTheButton) {
    clickButton();
    advance(700);
    const std::shared_ptr<ShortcutAlert> first = button->alert();
    ASSERT_NE(first, nullptr);

    PropertyManager::removeProperty(ShortcutAlert::POPUP_KEY);
    advance(1000);
    EXPECT_EQ(popupsShown(), 0);
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(button->alert(), nullptr);
    EXPECT_EQ(bannerBalance(), 0);
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());

    clickButton();
    advance(700);
    EXPECT_NE(button->alert(), nullptr);
    EXPECT_NE(button->alert(), first);
    EXPECT_EQ(popupsShown(), 1);
}

TEST_F(ShortcutAlertOnceTest, DisposingTheButtonTakesItsPopupDown) {
    clickButton();
    advance(700);
    std::weak_ptr<ShortcutAlert> weak = button->alert();
    ASSERT_FALSE(weak.expired());

    button->dispose();
    advance(1000);
    EXPECT_EQ(popupsShown(), 0);
    EXPECT_EQ(PropertyManager::getProperty(ShortcutAlert::POPUP_KEY), nullptr);
    EXPECT_EQ(bannerBalance(), 0);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace kh::test
