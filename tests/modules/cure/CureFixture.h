#pragma once

#include "kit/layout/GameInfo.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "property/inner/PropertyFixture.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// A treatment scene on the virtual clock: the property services, the shared UI sounds,
// the ring and sparkle art, device metrics of a 2x phone, a scene container on the stage
// and a cure module whose announcements are logged as lines of text.
class CureFixture : public PropertyFixture {
  protected:
    // Where the player presses a tool, from its origin (stage units).
    static constexpr double kGrip = 5;

    void SetUp() override {
        PropertyFixture::SetUp();
        loadUiSounds();
        art.load(sourceDir() / "tests/modules/cure/art/cure_test.art.json");
        world.measure(TestWorld::phone());
        scene = std::make_shared<reel::Sprite>();
        stage.addChild(scene);
        module = std::make_unique<CureModule>();
        listen(*module);
    }

    void TearDown() override { module.reset(); }

    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

    // A spot clip of `frames` frames drawn as a `size` box from its origin, in the scene.
    std::shared_ptr<reel::MovieClip> spotArt(const std::string& name, int frames, double x,
                                             double y, double size = 40) {
        auto c = std::make_shared<reel::MovieClip>();
        c->setName(name);
        c->setTotalFrames(frames);
        c->graphics().beginFill(0x7a5230);
        c->graphics().drawRect(0, 0, size, size);
        c->graphics().endFill();
        c->setPosition(x, y);
        scene->addChild(c);
        return c;
    }
    std::shared_ptr<CureItem> spot(const std::string& name, int frames, double x, double y,
                                   int flags = 0) {
        return module->addCureItemUI(spotArt(name, frames, x, y), flags);
    }

    // A 20 x 20 tool drawn from its origin, in the scene: a 4-frame clip or a plain
    // sprite, with a 6 x 6 "hit_mc" at (hitX, hitY) on request.
    std::shared_ptr<reel::Sprite> toolArt(const std::string& name, double x, double y,
                                          bool asClip = true, bool withHit = false, double hitX = 0,
                                          double hitY = 0) {
        std::shared_ptr<reel::Sprite> s;
        if (asClip) {
            auto c = std::make_shared<reel::MovieClip>();
            c->setTotalFrames(4);
            s = c;
        } else {
            s = std::make_shared<reel::Sprite>();
        }
        s->setName(name);
        s->graphics().beginFill(0xffd54f);
        s->graphics().drawRect(0, 0, 20, 20);
        s->graphics().endFill();
        if (withHit) {
            auto hit = std::make_shared<reel::Sprite>();
            hit->setName(ToolItem::HIT_AREA_NAME);
            hit->graphics().beginFill(0);
            hit->graphics().drawRect(0, 0, 6, 6);
            hit->graphics().endFill();
            hit->setPosition(hitX, hitY);
            hit->setVisible(false);
            s->addChild(hit);
        }
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
    std::shared_ptr<ToolItem> tool(const std::string& name, double x, double y, int flags = 0,
                                   const std::vector<std::string>& depends = {}) {
        return module->addToolItemUI(toolArt(name, x, y), flags, depends);
    }

    // The pointer goes down on the tool, at its grip.
    void press(const ToolItem& t) {
        const reel::Point at = t.ui()->localToGlobal({kGrip, kGrip});
        stage.pointerDown(at.x, at.y);
    }
    // Moves the pointer so that a tool held at its grip has its origin at (x, y).
    void carryTo(double x, double y) { stage.pointerMove(x + kGrip, y + kGrip); }
    void release() { stage.pointerUp(stage.mouseX(), stage.mouseY()); }
    void ticks(int n) { advance(kTickMs * n); }

    // Logs every announcement of `source` as "type cureKey toolKey [data] [status]".
    void listen(reel::EventDispatcher& source) {
        for (const char* type :
             {CureEvent::DIRTY_AIMED, CureEvent::DIRTY_CATCHED, CureEvent::DIRTY_RELEASED,
              CureEvent::DIRTY_CLEANING_PROGRESS, CureEvent::DIRTY_CLEANED,
              CureEvent::TOOL_STATUS_CHANGE, CureEvent::TOOL_CURRENT_DIRTY_CHANGE,
              CureEvent::TOOL_CLEANING_PROGRESS, CureEvent::TOOL_ALL_DIRTY_CLEANED,
              CureEvent::MODULE_ALL_DIRTY_CLEANED}) {
            source.addEventListener(type, [this](reel::Event& e) { log.push_back(describe(e)); });
        }
    }
    static std::string describe(const reel::Event& e) {
        std::string line = e.type();
        const auto* cure = dynamic_cast<const CureEvent*>(&e);
        if (!cure) return line + " (not a CureEvent)";
        line += " " + (cure->cureItem() ? CureModule::keyOf(cure->cureItem()->ui()->name()) : "-");
        line += " " + (cure->toolItem() ? CureModule::keyOf(cure->toolItem()->ui()->name()) : "-");
        if (!cure->data().isNull()) {
            char text[32];
            std::snprintf(text, sizeof text, " %.3f", cure->data().toReal());
            line += text;
        }
        if (e.type() == std::string(CureEvent::TOOL_STATUS_CHANGE) && cure->toolItem()) {
            line += " " + cure->toolItem()->status();
            if (!cure->toolItem()->ui()->visible()) line += " hidden";
        }
        return line;
    }
    // The log lines of these types only, in order.
    std::vector<std::string> logOf(std::initializer_list<const char*> types) const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            for (const char* type : types)
                if (line.rfind(std::string(type) + " ", 0) == 0 || line == type)
                    out.push_back(line);
        return out;
    }

    std::shared_ptr<reel::Sprite> scene;
    std::unique_ptr<CureModule> module;
    std::vector<std::string> log;
};

}  // namespace kh::test
