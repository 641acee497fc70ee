#pragma once
// The splash: downloads and parses the design tables, then loads the level scene due, behind
// one progress figure shown as "{0}%" and on two sliders.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/boot/LoadingConfig.h"

namespace engine {
class FieldTable;
class Slider;
class Text;
}  // namespace engine

namespace brisko {

class SplashController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SplashController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Text> progress;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<engine::Slider> fakeProgressSlider;

    void Awake() override;
    void Start() override;
    void Update() override;

    const LoadingConfig* config() const { return mLoadCfg.get(); }

private:
    void LoadJobs();
    engine::Routine LoadLevelScene();
    std::unique_ptr<LoadingConfig> mLoadCfg;
    std::shared_ptr<engine::AsyncOperation> mAsync;
};

// The generic loading screen of the scene "LoadingScene".
class LoadingSceneController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LoadingSceneController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Slider> mSlider;
    static inline std::string sceneName;

    static void StartLoad(const std::string& sName);
    static void StartLoad(int levelID);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LoadJobs();
    engine::Routine LoadScene();
    std::unique_ptr<LoadingConfig> mLoadCfg;
    std::shared_ptr<engine::AsyncOperation> mAsync;
};

}  // namespace brisko
