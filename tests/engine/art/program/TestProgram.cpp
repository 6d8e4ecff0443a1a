#include "reel/art/ArtLibrary.h"
#include "reel/art/ModuleEntry.h"
#include "reel/art/MovieScope.h"
#include "reel/display/Sprite.h"
#include "reel/sound/SoundSystem.h"

#include <memory>
#include <string>

namespace {

// Class-wide state of the program: it lives as long as the module does, which is the
// whole run, however often its movies are loaded and unloaded.
int rootsBuilt = 0;

std::shared_ptr<reel::DisplayObject> buildRoot(const reel::MovieContext& context) {
    ++rootsBuilt;
    auto root = std::make_shared<reel::Sprite>();
    root->setName("TestRoot#" + std::to_string(rootsBuilt) + "@" +
                  context.params.get("level").toText());
    root->addChild(context.art->create("Pulse"));
    // Work that belongs to the movie and must end with it.
    context.scope->after(5000, [root] { root->setName("late"); });
    context.scope->playSymbol("hum", 0, reel::SoundSystem::kLoopForever);
    return root;
}

}  // namespace

REEL_MODULE_ENTRY(reel_art_test_program) {
    registry.registerClass("TestRoot", &buildRoot);
    registry.registerClass("Failing",
                           [](const reel::MovieContext&) -> std::shared_ptr<reel::DisplayObject> {
                               throw std::runtime_error("the room is missing");
                           });
}
