// Everything stands inside the screen at every screen the game meets: on each device
// profile and at the browser's sizes, every popup (its title and close button too) lies
// inside the visible screen less the palm band, the doctor's bubbles inside the screen,
// and the praise clear of the healed cat's face.
#include "HeartLevelFixture.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/ScreenFit.h"
#include "levels/heart/ConnectionPanel.h"
#include "levels/heart/HealedMoment.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/InsecticidalPanel.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/ad/ParentalGate.h"
#include "modules/ad/ShortcutAlert.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/geom/Rectangle.h"
#include "scenes/EndPanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

namespace reel {
// Argument-dependent lookup finds this only in Rectangle's own namespace. GoogleTest then prints a
// rectangle as, say, "(10, 20 300 x 400)" in failure messages instead of raw bytes.
inline void PrintTo(const Rectangle& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << " " << r.width << " x " << r.height << ")";
}
}  // namespace reel

namespace kh::test {
namespace {

struct Profile {
    const char* name;
    const char* os;
    double width, height, dpi;
};

// The device profiles of the desktop build (their full-screen pixels and density) and
// the browser's two reference sizes at their devices' pixel ratios.
const Profile kProfiles[] = {
    {"desktop", "Linux 6.1 x86_64", 750, 1024, 96},
    {"phone", "Android 13", 1080, 1920, 420},
    {"tablet", "Android 13", 1620, 2160, 264},
    {"iphone", "iPhone OS 16.6 iPhone10,4", 750, 1334, 326},
    {"ipad", "iPhone OS 16.6 iPad7,5", 1536, 2048, 264},
    {"browser_390x844", "iPhone OS 17.0 iPhone15,2", 1170, 2532, 460},
    {"browser_820x1180", "iPhone OS 17.0 iPad13,16", 1640, 2360, 264},
};

// The key finds the popup's property in PropertyManager. The parts are looked up by name on the
// panel, and a name that is not found fails the test.
struct Popup {
    const char* name;
    const char* key;
    // Named children of the panel that must be inside too: its title, its close button.
    std::vector<const char*> parts;
};

// The name serves twice: open() picks its branch by it, and it ends the generated test name. A new
// row therefore needs a branch in open(), which does nothing for a name it does not know, and a
// name made of letters, digits and underscores.
const Popup kPopups[] = {
    {"spray", InsecticidalPanel::POPUP_KEY, {"ribbon", "closeBtn"}},
    {"pieces", ConnectionPanel::POPUP_KEY, {"ribbon", "closeBtn"}},
    {"record", RecordToolOver::POPUP_KEY, {"ribbon", "closeBtn"}},
    {"end", EndPanel::POPUP_KEY, {"ribbon", "home_btn", "replay_btn"}},
    {"gate", ParentalGate::POPUP_KEY, {ParentalGate::CLOSE_BUTTON}},
    {"shortcut", ShortcutAlert::POPUP_KEY, {ShortcutAlert::CLOSE_BUTTON}},
};

void PrintTo(const Profile& p, std::ostream* out) {
    *out << p.name << " " << p.width << " x " << p.height;
}
void PrintTo(const Popup& p, std::ostream* out) {
    *out << p.name;
}

// If the file cannot be opened, the result is an empty string and no error is raised here.
std::string applicationDescriptor() {
    std::ifstream in(TestWorld::sourceDir() / "app/application.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenProfile : public HeartLevelFixture {
  protected:
    // Both fixtures below call this after HeartLevelFixture::SetUp(), so the profile is the last
    // measurement before the test body. The locale and descriptor are the same for all profiles,
    // so only the screen and the system differ.
    void measureAs(const Profile& p) {
        GameInfo::DeviceFacts facts;
        facts.osDescription = p.os;
        facts.fullScreenWidth = p.width;
        facts.fullScreenHeight = p.height;
        facts.dpi = p.dpi;
        facts.locale = "en";
        facts.descriptor = applicationDescriptor();
        world.measure(facts);
    }
    // Both rectangles must be in the same coordinate space. Each edge may stick out by half a unit
    // to absorb rounding: with the outer left edge at 10, an inner one at 9.6 passes and one at
    // 9.4 fails.
    static bool inside(const reel::Rectangle& inner, const reel::Rectangle& outer) {
        constexpr double kSlack = 0.5;
        return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
               inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
    }
};

class PopupOnScreen : public ScreenProfile,
                      public ::testing::WithParamInterface<std::tuple<Profile, Popup>> {
  protected:
    void SetUp() override {
        // The gate stands before grown-ups' things; the level's gated tools as adverts have them.
        host.answers[HostCommand::GAME_SETTINGS] =
            reel::Value::record({{"embedUIAds", true}, {"parentalGate", true}});
        // The host's answer above is set first, so it is already there for whatever the base
        // SetUp() starts.
        HeartLevelFixture::SetUp();
        const std::filesystem::path care = sourceDir() / "art/shell/care.art.json";
        if (std::filesystem::exists(care)) art.load(care);
        measureAs(std::get<0>(GetParam()));
    }
    // The panels are released first, while the stage and the world they stand in still exist. The
    // gate's state is static and would otherwise carry over into the next test.
    void TearDown() override {
        keep.clear();
        ParentalGate::reset();
        HeartLevelFixture::TearDown();
    }
    // Two of the panels have to be added to the holder by hand; the other popups are only created
    // or requested here. An ASSERT in this helper leaves only the helper, so after a refused gate
    // the test body still runs on.
    void open(const std::string& name) {
        if (name == "spray") {
            keep.push_back(std::make_shared<InsecticidalPanel>(levelID));
        } else if (name == "pieces") {
            auto panel = std::make_shared<ConnectionPanel>(levelID);
            holder->addChild(panel);
            keep.push_back(panel);
        } else if (name == "record") {
            keep.push_back(RecordToolOver::GetToolData(levelID));
        } else if (name == "end") {
            auto panel = std::make_shared<EndPanel>(levelID);
            holder->addChild(panel);
            keep.push_back(panel);
        } else if (name == "gate") {
            ASSERT_TRUE(ParentalGate::request("rate", [] {}));
        } else if (name == "shortcut") {
            keep.push_back(ShortcutAlert::create());
        }
    }
    // Owns the opened panels until TearDown(). A shared_ptr to void can hold the unrelated panel
    // types and still destroys each one as what it was made.
    std::vector<std::shared_ptr<void>> keep;
};

TEST_P(PopupOnScreen, ThePopupItsTitleAndItsCloseButtonStandInsideThePalmBand) {
    const Popup& popup = std::get<1>(GetParam());
    open(popup.name);
    // The entrance over, and the shortcut's close button come.
    advance(PopupProperty::OPEN_SECONDS * 1000 + ShortcutAlert::CLOSE_DELAY_MS +
            ShortcutAlert::CLOSE_FADE_SECONDS * 1000 + 100);
    // The cast gives null both when nothing is registered under the key and when the property is
    // of another kind, so the assertion below covers both.
    auto property =
        std::dynamic_pointer_cast<PopupProperty>(PropertyManager::getProperty(popup.key));
    ASSERT_NE(property, nullptr);
    ASSERT_NE(property->panel(), nullptr);
    // The safe area is the screen less the margins. The lower limits on the margins matter because
    // with no band at all the popups would merely be compared with the bare screen.
    const reel::Rectangle safe = ScreenFit::safeArea();
    // The band is about 4 % of the short side, whatever the stretch.
    EXPECT_GT(ScreenFit::marginX(), 8);
    EXPECT_GT(ScreenFit::marginY(), 8);
    // Measured in stage coordinates, so the wrapper's own scale and position are included.
    const reel::Rectangle whole = property->wrapper()->getBounds(&stage);
    EXPECT_TRUE(inside(whole, safe))
        << "popup " << ::testing::PrintToString(whole) << " in " << ::testing::PrintToString(safe);
    for (const char* name : popup.parts) {
        // A panel that is not a container leaves the part null, which fails with the part's name
        // instead of crashing.
        const reel::DisplayObjectContainer* panel = property->panel()->asContainer();
        const reel::DisplayObject* part = panel ? panel->getChildByName(name) : nullptr;
        ASSERT_NE(part, nullptr) << name;
        const reel::Rectangle box = part->getBounds(&stage);
        EXPECT_TRUE(inside(box, safe)) << name << " " << ::testing::PrintToString(box) << " in "
                                       << ::testing::PrintToString(safe);
    }
}

// Seven profiles times six popups give 42 tests, named like "phone_gate".
INSTANTIATE_TEST_SUITE_P(Profiles, PopupOnScreen,
                         ::testing::Combine(::testing::ValuesIn(kProfiles),
                                            ::testing::ValuesIn(kPopups)),
                         [](const auto& c) {
                             return std::string(std::get<0>(c.param).name) + "_" +
                                    std::get<1>(c.param).name;
                         });

class BubblesOnScreen : public ScreenProfile, public ::testing::WithParamInterface<Profile> {
  protected:
    void SetUp() override {
        HeartLevelFixture::SetUp();
        measureAs(GetParam());
    }
    reel::DisplayObject& dialogBox() { return *childOf(*level->doctorMc(), "dialogBox"); }
};

// Goes through the level in order: the intro bubble, OK, the body stage, then the healed heart and
// the praise. The two module events stand in for the child's cleaning and healing.
TEST_P(BubblesOnScreen, TheBubblesStandInsideTheScreenAndThePraiseLeavesTheCatsFaceClear) {
    holder->addChild(level);
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }));
    const reel::Rectangle screen = ScreenFit::visibleScreen();
    EXPECT_TRUE(inside(level->bubbleBounds(), screen))
        << "intro " << ::testing::PrintToString(level->bubbleBounds());
    tapOn(*level->okBtn());
    ASSERT_TRUE(advanceUntil([&] { return level->phase() == HeartLevel::Phase::BodyStage; }));

    level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
    level->heartModule()->dispatchEvent(HeartModule::HEART_OVER);
    // The praise comes only after the healed cat's moment, so the time limit is that moment's
    // length plus one second.
    ASSERT_TRUE(
        advanceUntil([&] { return dialogBox().visible(); }, HealedMoment::LENGTH_MS + 1000));
    const reel::Rectangle praise = level->bubbleBounds();
    const reel::Rectangle face = level->catFace();
    // An empty face could not overlap anything, and the last check would then pass without proving
    // anything.
    ASSERT_FALSE(face.isEmpty());
    EXPECT_TRUE(inside(praise, ScreenFit::safeArea()))
        << "praise " << ::testing::PrintToString(praise);
    EXPECT_FALSE(praise.intersects(face)) << "praise " << ::testing::PrintToString(praise)
                                          << " face " << ::testing::PrintToString(face);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BubblesOnScreen, ::testing::ValuesIn(kProfiles),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kh::test
