/*
 * Builds the state parts of the game's facades as members of one object, then installs the runtime
 * services they reach. Services given as GameServices are first turned into a Runtime by wire, so
 * both constructors and both install overloads end in the same Runtime::install call. Building and
 * teardown order both come from the member order in the class.
 */
#include "state/GameState.h"

#include "assets/SoundAssets.h"
#include "data/IO.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "game/LoaderModule.h"
#include "game/PlayAids.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/BaiDuPushExtenContent.h"
#include "kit/api/ConfigData.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "manager/TipManager.h"
#include "modules/ad/ParentalGate.h"
#include "property/core/PopupProperty.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"
#include "reel/app/Engine.h"
#include "reel/platform/ServiceSlot.h"
#include "utils/CallLater.h"

namespace kh {

namespace {

// The service slot is the engine's: the game state only empties it when it goes.
struct ServiceSlotUse {};
StateSlot<ServiceSlotUse> serviceSlot("reel::ServiceSlot",
                                      [](ServiceSlotUse&) { reel::ServiceSlot::reset(); });

}  // namespace

GameState::GameState(const GameServices& services) : GameState(wire(services)) {}

// Members are built in the order the class declares them, whatever the order of this list, so a
// change of order belongs in the header first.
GameState::GameState(const Runtime& services)
    : runtime_(Runtime::makeState()),
      serviceSlot_(serviceSlot.make()),
      api_(API::makeState()),
      io_(IO::makeState()),
      gameInfo_(GameInfo::makeState()),
      layoutUtils_(LayoutUtils::makeState()),
      adApi_(AdAPI::makeState()),
      pushContent_(BaiDuPushExtenContent::makeState()),
      configData_(ConfigData::makeState()),
      playAids_(PlayAids::makeState()),
      notificationCount_(GameModuleBase::makeState()),
      loadingScreen_(LoaderModule::makeState()),
      soundAssets_(SoundAssets::makeState()),
      backgroundMusic_(GameBackgroundSoundManager::makeState()),
      soundButton_(SoundControllerButtonProperty::makeState()),
      popups_(PopupProperty::makeState()),
      snapshotExclusions_(ExcludeSnapshotProperty::makeState()),
      globalEvents_(GlobalEventDispacher::makeState()),
      callLater_(CallLater::makeState()),
      tips_(TipManager::makeState()),
      properties_(PropertyManager::makeState()),
      parentalGate_(ParentalGate::makeState()) {
    // Runs in the body, when every part exists, runtime_ included.
    install(services);
}

// Parts go in reverse order of declaration: parentalGate_ first, serviceSlot_ next to last,
// runtime_ last.
GameState::~GameState() = default;

Runtime GameState::wire(const GameServices& services) {
    Runtime runtime;
    // Without an engine, loop, stage and tweens keep the defaults of a new Runtime. With one, they
    // are addresses of what the engine hands out by reference, so they must not be used after it
    // is gone.
    if (services.engine) {
        runtime.loop = &services.engine->loop();
        runtime.stage = &services.engine->stage();
        runtime.tweens = &services.engine->tweens();
    }
    runtime.platform = services.platform;
    runtime.sound = services.sound;
    runtime.renderer = services.snapshots;
    runtime.art = services.art;
    runtime.movies = services.movies;
    runtime.log = services.log;
    return runtime;
}

// wire starts from a new Runtime and takes nothing from the installed one, so a caller replacing
// one service fills in the others again too.
void GameState::install(const GameServices& services) {
    install(wire(services));
}

void GameState::install(const Runtime& services) {
    Runtime::install(services);
}

}  // namespace kh
