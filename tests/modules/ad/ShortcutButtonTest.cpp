// The shortcut button and its confirmation popup: who sees it, the popup's ok and close,
// and the shortcut the host is asked to make.
#include "AdFixture.h"
#include "kit/api/AdAPI.h"
#include "kit/api/ConfigData.h"
#include "kit/api/HostCommand.h"
#include "modules/ad/ShortcutAlert.h"
#include "modules/ad/ShortcutButton.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Shape.h"

namespace kh::test {
namespace {

class ShortcutButtonTest : public AdFixture {
  protected:
    std::shared_ptr<ShortcutButton> placed(int size = 60) {
        auto button = ShortcutButton::create(size);
        button->setPosition(300, 450);
        stage.addChild(button);
        advance(kTickMs);
        return button;
    }

    // Opens the popup with a tap on the button and lets its entrance finish.
    std::shared_ptr<ShortcutAlert> openAlert(const std::shared_ptr<ShortcutButton>& button) {
        tap(button->x(), button->y());
        std::shared_ptr<ShortcutAlert> alert = button->alert();
        if (alert) advance(700);
        return alert;
    }

    void tapChild(const ShortcutAlert& alert, const char* name) {
        const reel::DisplayObject* child = alert.art()->asContainer()->getChildByName(name);
        ASSERT_NE(child, nullptr) << name;
        const reel::Point at = child->localToGlobal({0, 0});
        tap(at.x, at.y);
    }

    // Whether the host was last asked to show the banner before the first command `name`.
    bool bannerShownBefore(const std::string& name) const {
        bool shown = false;
        for (const HostCall& c : world.host.calls) {
            if (c.name == name) return shown;
            if (c.name == HostCommand::SET_BANNER_AD_VISIBLE)
                shown = c.args.get("visible").toBool(false);
        }
        return false;
    }

    std::vector<std::uint8_t> builtInIcon() const {
        return *art.bytes(ShortcutButton::ICON_SYMBOL);
    }
};

TEST_F(ShortcutButtonTest, ComesToLifeWhenTheHostIsReady) {
    auto button = placed();
    advance(500);
    EXPECT_FALSE(button->visible()) << "no host yet";
    EXPECT_TRUE(trackedKeys().empty());
    installHost();
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(trackedKeys(), (std::vector<std::string>{ShortcutButton::INIT_EVENT}));
    EXPECT_TRUE(tracked(ShortcutButton::INIT_EVENT).get("toRigKit").toBool());
    ASSERT_NE(button->content(), nullptr) << "the built-in button art";
    const reel::Rectangle r = button->content()->getBounds(button.get());
    EXPECT_NEAR(r.width, 60, 1e-6);
    EXPECT_NEAR(r.x, -30, 1e-6);
}

TEST_F(ShortcutButtonTest, ConfirmingWithTheDefaultsMakesTheShortcutWithTheBuiltInIcon) {
    installHost();
    auto button = placed();
    auto alert = openAlert(button);
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(AdAPI::bannerAdIsVisible()) << "the banner hides under the popup";
    EXPECT_NE(PropertyManager::getProperty(ShortcutAlert::POPUP_KEY), nullptr);
    tapChild(*alert, ShortcutAlert::OK_BUTTON);

    const reel::Value click = tracked(ShortcutButton::CLICK_EVENT);
    ASSERT_TRUE(click.isRecord());
    EXPECT_EQ(click.get("data").get("url").toText(), ConfigData::DEFAULT_SHORTCUT_LINK);
    EXPECT_EQ(click.get("data").get("name").toText(), ConfigData::DEFAULT_SHORTCUT_NAME);
    EXPECT_TRUE(click.get("toRigKit").toBool());
    const auto made = callsOf(HostCommand::UTIL_CREATE_SHORTCUT);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].get("name").toText(), ConfigData::DEFAULT_SHORTCUT_NAME);
    EXPECT_EQ(made[0].get("url").toText(), ConfigData::DEFAULT_SHORTCUT_LINK);
    EXPECT_EQ(made[0].get("icon").bytes(), builtInIcon());
    EXPECT_EQ(namesOf({HostCommand::GOOGLE_ANALYTICS, HostCommand::UTIL_CREATE_SHORTCUT}).back(),
              HostCommand::UTIL_CREATE_SHORTCUT);
    EXPECT_TRUE(bannerShownBefore(HostCommand::UTIL_CREATE_SHORTCUT));
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    EXPECT_FALSE(alert->isOpen());
    EXPECT_EQ(PropertyManager::getProperty(ShortcutAlert::POPUP_KEY), nullptr);
    advance(2000);
    EXPECT_EQ(alert->closeButton()->parent(), nullptr)
        << "confirmed within the first second: the close button never comes";
}

TEST_F(ShortcutButtonTest, RemoteSettingsReplaceNameLinkAndIcon) {
    installHost();
    auto button = placed();
    const reel::Bytes icon = {1, 2, 3, 4};
    deliverConfig(reel::Value::record(
        {{"scName", "Fun Box"}, {"scLink", "https://fun.example/box"}, {"scIcon", icon}}));
    auto alert = openAlert(button);
    ASSERT_NE(alert, nullptr);
    tapChild(*alert, ShortcutAlert::OK_BUTTON);
    const auto made = callsOf(HostCommand::UTIL_CREATE_SHORTCUT);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].get("name").toText(), "Fun Box");
    EXPECT_EQ(made[0].get("url").toText(), "https://fun.example/box");
    EXPECT_EQ(made[0].get("icon").bytes(), icon);
}

TEST_F(ShortcutButtonTest, CloseButtonFadesInAfterASecondAndClosingMakesNothing) {
    installHost();
    auto button = placed();
    auto alert = openAlert(button);
    ASSERT_NE(alert, nullptr);
    const auto close = alert->closeButton();
    advance(1000 - 700 - kTickMs);
    EXPECT_EQ(close->parent(), nullptr) << "no way out but ok during the first second";
    advance(2 * kTickMs);
    ASSERT_EQ(close->parent(), alert->art().get());
    const auto* panel = alert->art()->asContainer();
    EXPECT_EQ(panel->getChildIndex(close.get()), panel->numChildren() - 1) << "on top";
    advance(300);
    EXPECT_GT(close->alpha(), 0);
    EXPECT_LT(close->alpha(), 1);
    advance(310);
    EXPECT_DOUBLE_EQ(close->alpha(), 1);

    tapChild(*alert, ShortcutAlert::CLOSE_BUTTON);
    EXPECT_FALSE(alert->isOpen());
    EXPECT_TRUE(callsOf(HostCommand::UTIL_CREATE_SHORTCUT).empty());
    EXPECT_EQ(tracked(ShortcutButton::CLICK_EVENT), reel::Value());
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    EXPECT_EQ(PropertyManager::getProperty(ShortcutAlert::POPUP_KEY), nullptr);
    std::weak_ptr<ShortcutAlert> weak = alert;
    alert.reset();
    advance(1000);
    EXPECT_TRUE(weak.expired()) << "a closed alert lets go of itself";
}

TEST_F(ShortcutButtonTest, RemoteLogoReplacesTheButtonArt) {
    LoopbackServer server{{{"/sc.png", {200, png(48, 48)}}}};
    installHost();
    deliverConfig(reel::Value::record({{"scLogo", server.url("/sc.png")}}));
    auto button = placed();
    EXPECT_EQ(dynamic_cast<reel::Bitmap*>(button->content().get()), nullptr);
    settleFetches();
    auto* logo = dynamic_cast<reel::Bitmap*>(button->content().get());
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->smoothing());
    EXPECT_NEAR(logo->getBounds(button.get()).width, 60, 1e-6);
}

struct HiddenCase {
    const char* name;
    const char* os;
    bool amazon;
};

class ShortcutButtonHidden : public ShortcutButtonTest,
                             public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(ShortcutButtonHidden, NeverShowsAndSendsNothing) {
    measure(GetParam().os, false);
    if (GetParam().amazon) world.host.answers[HostCommand::IS_AMAZON] = true;
    installHost();
    auto button = placed();
    deliverConfig(reel::Value::record({{"scLink", "https://fun.example/box"}}));
    advance(2000);
    EXPECT_FALSE(button->visible());
    EXPECT_EQ(button->content(), nullptr);
    EXPECT_TRUE(trackedKeys().empty());
    button->dispatchEvent(reel::MouseEvent(reel::MouseEvent::CLICK, 300, 450));
    EXPECT_EQ(button->alert(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ShortcutButtonHidden,
                         ::testing::Values(HiddenCase{"IPhone", "iPhone OS 16.1", false},
                                           HiddenCase{"IPad", "iPad OS 16", false},
                                           HiddenCase{"Amazon", "Linux phone", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShortcutButtonTest, DebugShowsOnlyThePlaceholderWithoutAskingTheHost) {
    measure("Linux phone", true);
    installHost();
    world.host.answers.clear();
    const std::size_t before = world.host.calls.size();
    auto button = placed(80);
    advance(500);
    EXPECT_TRUE(button->visible());
    ASSERT_EQ(button->numChildren(), 1);
    const auto* square = dynamic_cast<const reel::Shape*>(button->getChildAt(0));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getBounds(button.get()), (reel::Rectangle{-40, -40, 80, 80}));
    EXPECT_EQ(world.host.calls.size(), before) << "no platform check, no analytics";
}

}  // namespace
}  // namespace kh::test
