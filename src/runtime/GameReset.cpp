#include "runtime/GameReset.h"

#include "assets/SoundAssets.h"
#include "data/IO.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "game/LoaderModule.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/BaiDuPushExtenContent.h"
#include "kit/api/ConfigData.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "manager/TipManager.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"
#include "reel/platform/ServiceSlot.h"
#include "runtime/Runtime.h"
#include "utils/CallLater.h"

namespace kh {

void resetGame() {
    // Behaviours, hints and next-frame calls hold display objects and loop timers.
    PropertyManager::reset();
    TipManager::reset();
    CallLater::resetInstance();
    GlobalEventDispacher::reset();
    ExcludeSnapshotProperty::reset();
    SoundControllerButtonProperty::reset();
    // Music and shared sounds hold sound handles; the loading screen holds a movie.
    GameBackgroundSoundManager::reset();
    SoundAssets::reset();
    LoaderModule::resetSharedLoadingScreen();
    GameModuleBase::resetNotificationCount();
    // The host kit: remote configuration, push content, adverts, then the bridge.
    ConfigData::reset();
    BaiDuPushExtenContent::reset();
    AdAPI::reset();
    LayoutUtils::reset();
    GameInfo::reset();
    // The store cancels its pending warnings on the runtime's loop, so it goes before it.
    IO::reset();
    API::reset();
    reel::ServiceSlot::reset();
    Runtime::reset();
}

}  // namespace kh
