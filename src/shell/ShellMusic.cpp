/*
 * Gives a screen looping music by adding a child module that carries the loop as its background
 * sound. The loop is built from bytes in the runtime's art registry, and a symbol that cannot be
 * loaded yields no module instead of an error. The delayed form waits on the runtime's scheduler,
 * then takes the same path as the immediate one.
 */
#include "shell/ShellMusic.h"

#include "game/GameModuleBase.h"
#include "game/PlayAids.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/sound/Sound.h"
#include "runtime/Runtime.h"

namespace kh {

namespace {

std::shared_ptr<const reel::Sound> loopOf(const std::string& symbol) {
    try {
        const reel::ArtRegistry* art = Runtime::get().art;
        if (!art || !art->has(symbol)) return nullptr;
        const std::shared_ptr<const reel::Bytes> bytes = art->bytes(symbol);
        return bytes ? reel::Sound::tryFromBytes(*bytes, symbol) : nullptr;
    } catch (...) {
        // An exception while loading counts as a missing loop, so the screen goes on without
        // music.
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<GameModuleBase> ShellMusic::attach(reel::DisplayObjectContainer& screen,
                                                   const std::string& symbol) {
    if (!PlayAids::settings().shellMusic) return nullptr;
    std::shared_ptr<const reel::Sound> loop = loopOf(symbol);
    if (!loop) return nullptr;
    auto module = std::make_shared<GameModuleBase>(std::string(MODULE_NAME));
    module->setName(MODULE_NAME);
    // It only carries the loop: the screen's touches are not its business.
    module->setMouseEnabled(false);
    module->setMouseChildren(false);
    module->setBackgroundSound(std::move(loop));
    screen.addChild(module);
    return module;
}

void ShellMusic::attachLater(const std::shared_ptr<reel::DisplayObjectContainer>& screen,
                             const std::string& symbol, double delayMs) {
    reel::Loop* loop = Runtime::get().loop;
    if (!screen || !PlayAids::settings().shellMusic) return;
    // Without a loop there is no timer to wait on, so delayMs is ignored and the music is attached
    // now.
    if (!loop) {
        attach(*screen, symbol);
        return;
    }
    loop->scheduler().after(delayMs, [weak = std::weak_ptr(screen), symbol] {
        // attach reads the shellMusic setting again, so music turned off during the delay is not
        // added.
        if (auto s = weak.lock()) attach(*s, symbol);
    });
}

}  // namespace kh
