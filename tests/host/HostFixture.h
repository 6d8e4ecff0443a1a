#pragma once

#include "host/DesktopHost.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/platform/ServiceSlot.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kh::host::test {

// A desktop host in the game's world (its private folder in the world's scratch folder),
// with recorded log lines and opened links, and a stage on which a game sprite covers everything
// under the host's layer. Commands go through the engine's service slot, as the game sends them.
class HostFixture : public ::testing::Test {
  protected:
    // Wall time at the start of every case: 2027-01-15, in ms since the epoch.
    static constexpr double kWallStart = 1.7988e12;

    HostFixture() {
        reel::ServiceSlot::reset();
        settings.dataDir = (dir / "private").string();
        settings.applicationsDir = (dir / "applications").string();
        game = std::make_shared<reel::Sprite>();
        game->setName("game");
        game->graphics().beginFill(0x88CCEE);
        game->graphics().drawRect(0, 0, 375, 512);
        game->graphics().endFill();
        game->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { ++gameClicks; });
        stage.addChild(game);
    }
    ~HostFixture() override {
        host.reset();
        reel::ServiceSlot::reset();
    }

    HostEnvironment environment() {
        HostEnvironment env;
        env.loop = &loop;
        env.log = [this](const std::string& line) { log.push_back(line); };
        env.wallClock = [this] { return kWallStart + wallOffsetMs + clock.nowMs(); };
        env.openLink = [this](const std::string& link) {
            opened.push_back(link);
            return true;
        };
        return env;
    }

    void startHost() {
        host = std::make_unique<DesktopHost>(settings, environment());
        stage.addChild(host->layer().root());
        host->start();
    }
    void restartHost() {
        host.reset();
        reel::ServiceSlot::reset();
        startHost();
    }

    // What the game does: look the function up in the slot and call it.
    reel::Value send(const std::string& name, const reel::Value& args = {}) {
        reel::Value service = reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME);
        EXPECT_TRUE(service.isCallable()) << "no service function in the slot";
        return service.call({reel::Value(name), args});
    }

    void advance(double ms) { world.advance(ms); }

    void tap(double x, double y) { world.tap(x, y); }
    // Taps the middle of a display object, as the player would.
    void tapOn(const reel::DisplayObject& object) {
        reel::Rectangle r = object.getBounds(&stage);
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    // The first object of that name anywhere under `root`.
    static reel::DisplayObject* find(reel::DisplayObject& root, const std::string& name) {
        if (root.name() == name) return &root;
        if (auto* c = root.asContainer()) {
            for (const auto& child : c->children()) {
                if (auto* found = find(*child, name)) return found;
            }
        }
        return nullptr;
    }
    reel::DisplayObject* onLayer(const std::string& name) {
        return find(*host->layer().root(), name);
    }
    // Every text shown under `root`, joined.
    static std::string texts(reel::DisplayObject& root) {
        std::string out;
        if (auto* t = dynamic_cast<reel::TextField*>(&root)) out += t->text() + "|";
        if (auto* c = root.asContainer()) {
            for (const auto& child : c->children()) out += texts(*child);
        }
        return out;
    }

    bool logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::string allLog() const {
        std::string out;
        for (const auto& line : log) out += line + "\n";
        return out;
    }

    kh::test::TestWorld world{{.name = "host", .platform = false}};
    TempFolder& dir = world.folder;
    reel::VirtualClock& clock = world.clock;
    reel::Loop& loop = world.loop;
    reel::Stage& stage = world.stage;
    std::shared_ptr<reel::Sprite> game;
    int gameClicks = 0;
    double wallOffsetMs = 0;
    HostSettings settings;
    std::unique_ptr<DesktopHost> host;
    std::vector<std::string> log;
    std::vector<std::string> opened;
};

}  // namespace kh::host::test
