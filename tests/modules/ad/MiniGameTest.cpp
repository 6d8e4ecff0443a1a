// The mini-game button: shown only with a configured link, its built-in icon and the
// remote logo, and the click that opens the link.
#include "AdFixture.h"
#include "modules/ad/MiniGame.h"
#include "property/core/ClickSoundProperty.h"
#include "property/effect/BreatheProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Shape.h"

namespace kh::test {
namespace {

// Checks that the mini-game button follows the remote configuration: a link makes it visible with
// its built-in icon, and a logo address then swaps that icon for a fetched picture. Each case
// delivers configuration records through the handler the game registered with the host, so the
// host is installed before anything else. Records may come before or after the button, and later
// ones replace the link in use. Clicks are judged by what the recording link opener and the host's
// analytics calls received.
class MiniGameTest : public AdFixture {
  protected:
    void SetUp() override {
        AdFixture::SetUp();
        // Comes after the base set-up, which measures the device and puts the recording opener in
        // place. Delivering a configuration needs a host that has received the handler
        // registration.
        installHost();
    }

    std::shared_ptr<MiniGame> placed(int size = 60) {
        auto button = MiniGame::create(size);
        button->setPosition(200, 150);
        stage.addChild(button);
        // After this tick the button is initialised but may still be hidden: being on the stage is
        // not enough, it also needs a configured link.
        advance(kTickMs);
        return button;
    }

    template <class T>
    static int count(const std::shared_ptr<MiniGame>& button) {
        // Counts by dynamic cast, so properties of a class derived from T are included. Cases use
        // it to show that swapping the content does not attach a second copy.
        int n = 0;
        for (const auto& p : PropertyManager::getProperties(button))
            if (dynamic_cast<T*>(p.get())) ++n;
        return n;
    }

    static void expectCentredAtIconSize(const MiniGame& button) {
        ASSERT_NE(button.content(), nullptr);
        // Bounds are taken in the button's coordinates, so the result does not depend on where the
        // button stands or how it is scaled at that moment.
        const reel::Rectangle r = button.content()->getBounds(&button);
        EXPECT_NEAR(r.width, button.width(), 1e-6);
        EXPECT_NEAR(r.height, button.height(), 1e-6);
        EXPECT_NEAR(r.x, -button.width() / 2, 1e-6);
        EXPECT_NEAR(r.y, -button.height() / 2, 1e-6);
    }

    // The junk route answers with status 200, so only the decoding can tell that it is not a
    // picture.
    LoopbackServer server{{{"/logo.png", {200, png(64, 64)}}, {"/junk", {200, "<html>"}}}};
};

TEST_F(MiniGameTest, LinkWithoutLogoShowsTheIconAndOpensTheLinkOnAClick) {
    auto button = placed();
    EXPECT_FALSE(button->visible()) << "waits for the remote configuration";
    EXPECT_EQ(trackedKeys(), (std::vector<std::string>{MiniGame::INIT_EVENT}));
    EXPECT_TRUE(tracked(MiniGame::INIT_EVENT).get("toRigKit").toBool());
    deliverConfig(reel::Value::record({{"mgLink", "https://games.example/mini"}}));
    EXPECT_TRUE(button->visible());
    ASSERT_NE(button->content(), nullptr);
    // The icon sits at the bottom of the child list, the place a remote logo has to take over
    // later.
    EXPECT_EQ(button->getChildIndex(button->content().get()), 0);
    EXPECT_NEAR(button->width(), 60, 1e-9);
    expectCentredAtIconSize(*button);
    EXPECT_EQ(count<ClickSoundProperty>(button), 1);
    EXPECT_EQ(count<BreatheProperty>(button), 0) << "built-in art does not breathe";

    // The button's origin is at (200, 150) and its icon is centred there, so this hits the middle.
    // The opener is called within the tap, so no tick is needed before the checks.
    tap(200, 150);
    const reel::Value click = tracked(MiniGame::CLICK_EVENT);
    ASSERT_TRUE(click.isRecord());
    EXPECT_EQ(click.get("data").get("url").toText(), "https://games.example/mini");
    EXPECT_TRUE(click.get("toRigKit").toBool());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://games.example/mini"}));
}

TEST_F(MiniGameTest, WithoutALinkStaysHiddenAndInert) {
    // A logo without a link: the picture could be fetched, but with nothing to open the button has
    // to stay empty.
    deliverConfig(reel::Value::record({{"mgLogo", server.url("/logo.png")}}));
    auto button = placed();
    settleFetches();
    EXPECT_FALSE(button->visible());
    EXPECT_EQ(button->content(), nullptr);
    EXPECT_EQ(button->numChildren(), 0);
    // Goes round the hit test, which would not find a hidden button, so the click handler itself
    // has to ignore the missing link.
    button->dispatchEvent(reel::MouseEvent(reel::MouseEvent::CLICK, 200, 150));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(trackedKeys(), (std::vector<std::string>{MiniGame::INIT_EVENT}));
}

TEST_F(MiniGameTest, ConfigurationAlreadyThereIsUsedAtTheInitialisation) {
    deliverConfig(reel::Value::record({{"mgLink", "https://games.example/mini"}}));
    auto button = MiniGame::create(60);
    // The record arrived before the button existed, so no further delivery will wake it; the
    // initialisation has to read the stored configuration itself.
    stage.addChild(button);
    EXPECT_FALSE(button->visible());
    advance(kTickMs);
    EXPECT_TRUE(button->visible());
    EXPECT_NE(button->content(), nullptr);
}

TEST_F(MiniGameTest, RemoteLogoReplacesTheIconAtTheSameSizeAndPlace) {
    auto button = placed();
    deliverConfig(reel::Value::record(
        {{"mgLink", "https://games.example/mini"}, {"mgLogo", server.url("/logo.png")}}));
    // Keeps the built-in icon so that it can be compared after the swap. It is not a Bitmap, which
    // is how the cases tell it from a fetched logo.
    const auto builtIn = button->content();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(dynamic_cast<reel::Bitmap*>(builtIn.get()), nullptr);
    settleFetches();
    auto* logo = dynamic_cast<reel::Bitmap*>(button->content().get());
    ASSERT_NE(logo, nullptr) << "the logo took the built-in icon's place";
    // The old icon must leave the button, or both would be drawn on top of each other.
    EXPECT_EQ(builtIn->parent(), nullptr);
    EXPECT_TRUE(logo->smoothing());
    EXPECT_EQ(button->getChildIndex(logo), 0);
    expectCentredAtIconSize(*button);
    EXPECT_EQ(count<ClickSoundProperty>(button), 1) << "one click sound per press";
    EXPECT_EQ(count<BreatheProperty>(button), 1);

    // A size written after the swap has to refit the logo as well: the 64-pixel picture goes from
    // 60 to 90 units and stays centred.
    button->setIconSize(90);
    expectCentredAtIconSize(*button);
    EXPECT_NEAR(button->width(), 90, 1e-9);
}

// A logo address that cannot be used. The word closed is replaced by an address on a port where
// nothing listens.
struct BadLogoCase {
    const char* name;
    std::string address;  // "@x" is route x of the test server
};

class MiniGameBadLogo : public MiniGameTest, public ::testing::WithParamInterface<BadLogoCase> {};

TEST_P(MiniGameBadLogo, LeavesTheBuiltInIcon) {
    std::string address = GetParam().address;
    // For example @/junk becomes the server's own address followed by /junk. The port is known
    // only at run time, so the table cannot hold the full address.
    if (address.starts_with("@")) address = server.url(address.substr(1));
    if (address == "closed")
        address = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/logo.png";
    auto button = placed();
    deliverConfig(
        reel::Value::record({{"mgLink", "https://games.example/mini"}, {"mgLogo", address}}));
    const auto builtIn = button->content();
    settleFetches();
    // An extra second after the fetches ended, so a late swap or a button hidden by the failure
    // would still be noticed.
    advance(1000);
    EXPECT_EQ(button->content(), builtIn);
    EXPECT_TRUE(button->visible());
}

// The first three fail while fetching or decoding; the last two name a place the loader does not
// read from, a path outside the application folder and a scheme other than the web's.
INSTANTIATE_TEST_SUITE_P(Logos, MiniGameBadLogo,
                         ::testing::Values(BadLogoCase{"Unreachable", "closed"},
                                           BadLogoCase{"NotFound", "@/missing.png"},
                                           BadLogoCase{"NotAPicture", "@/junk"},
                                           BadLogoCase{"OutsideTheApp", "/etc/passwd"},
                                           BadLogoCase{"OtherScheme", "ftp://example.com/a.png"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MiniGameTest, LogoFromTheApplicationFolder) {
    // The file is written before the configuration names it. The address is a relative path, which
    // the loader looks up in the application folder.
    const std::string file = appFile("mini.png", png(30, 30));
    auto button = placed();
    deliverConfig(
        reel::Value::record({{"mgLink", "https://games.example/mini"}, {"mgLogo", file}}));
    settleFetches();
    EXPECT_NE(dynamic_cast<reel::Bitmap*>(button->content().get()), nullptr);
}

TEST_F(MiniGameTest, ClickUsesTheCurrentLinkAndRefusesWhatIsNotAWebLink) {
    auto button = placed();
    deliverConfig(reel::Value::record({{"mgLink", "https://games.example/one"}}));
    // The link is looked up at the click and not fixed when the button first appeared, so the
    // second record wins.
    deliverConfig(reel::Value::record({{"mgLink", "https://games.example/two"}}));
    tap(200, 150);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://games.example/two"}));

    deliverConfig(reel::Value::record({{"mgLink", "file:///etc/passwd"}}));
    tap(200, 150);
    EXPECT_EQ(opened.size(), 1u) << "only web links reach the opener";

    deliverConfig(reel::Value::record({}));
    // Counted after the refused tap, so only the tap on the emptied link is measured.
    const std::size_t events = trackedKeys().size();
    tap(200, 150);
    EXPECT_EQ(trackedKeys().size(), events) << "an emptied link does nothing";
}

TEST_F(MiniGameTest, DebugShowsOnlyThePlaceholderAndSendsNothing) {
    // Debug is set before the button is made, and a valid link is given too, so it is the mode and
    // not a missing link that keeps the button quiet.
    measure("Linux phone", true);
    deliverConfig(reel::Value::record({{"mgLink", "https://games.example/mini"}}));
    auto button = placed(60);
    EXPECT_TRUE(button->visible());
    ASSERT_EQ(button->numChildren(), 1);
    const auto* square = dynamic_cast<const reel::Shape*>(button->getChildAt(0));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getBounds(button.get()), (reel::Rectangle{-30, -30, 60, 60}));
    EXPECT_EQ(button->content(), nullptr);
    EXPECT_TRUE(trackedKeys().empty());
    tap(200, 150);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace kh::test
