#include "game/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPerception.h"
#include "game/ads/MainThreadDispatcher.h"
#include "game/core/DelayDisable.h"
#include "game/core/GameCoroutine.h"
#include "game/core/GameGlobal.h"
#include "game/core/LevelBanner.h"
#include "game/core/ObjectPool.h"
#include "game/core/SplashController.h"
#include "game/grid/CameraController.h"
#include "game/services/GMS.h"
#include "game/services/HttpClient.h"

namespace zorby {

void RegisterGameComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.Register<brisko::GameGlobal>();
    r.Register<brisko::SplashController>();
    r.Register<brisko::LoadingSceneController>();
    r.Register<brisko::GameCoroutine>();
    r.Register<brisko::ObjectPool>();
    r.Register<brisko::DelayDisable>();
    r.Register<brisko::LevelBanner>();
    r.Register<AdManager>();
    r.Register<AdPerception>();
    r.Register<com::pelora::MainThreadDispatcher>();
    r.Register<GMS>();
    r.Register<brisko::HttpClient>();
    r.Register<CameraController>();
}

}  // namespace zorby
