/*
 * Drives two loading screens with the same loop: show the percentage, let LoadingConfig pop a
 * finished head, then start the next job. A job starts in two steps, first its coroutine and then
 * OnStart with the scene operation that coroutine stored in mAsync. The splash runs the table
 * download and then the level scene, while the loading screen runs one scene load whose name was
 * left in a static member.
 */
#include "game/boot/SplashController.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "fmt/format.h"
#include "game/boot/LevelChoice.h"
#include "game/sound/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"

namespace brisko {

// ---------------------------------------------------------------- splash

void SplashController::DeclareFields(engine::FieldTable& t) {
    t.Field("progress", &SplashController::progress)
        .Field("progressSlider", &SplashController::progressSlider)
        .Field("fakeProgressSlider", &SplashController::fakeProgressSlider);
}

void SplashController::Awake() {
    mLoadCfg = std::make_unique<LoadingConfig>();
    SoundManager::Instance().InitAudioSound();
    SoundManager::Instance().PlayMusicByName(zorby::GlobalConstant::logo_BGM, false);
}

void SplashController::Start() {
    mLoadCfg->OnStart();
    // The tables come first because choosing the level scene reads them. Half the download shows
    // 25%; a scene load at 0.45 then shows 50 + 22.5, printed as 72%.
    mLoadCfg->Enqueue(std::make_unique<TableLoadJob>(50.0f));
    mLoadCfg->Enqueue(std::make_unique<MapLoadJob>(50.0f));
    LoadJobs();
}

void SplashController::Update() {
    float percent = mLoadCfg->Percent();
    if (percent > 0.0f) {
        if (progressSlider) progressSlider->set_value(percent / 100.0f);
        if (fakeProgressSlider) fakeProgressSlider->set_value(percent / 100.0f);
        std::string shown = fmt::format("{0}%", static_cast<int>(std::floor(percent)));
        // Comparing with the shown text keeps the log to one line per changed percentage instead
        // of one per frame.
        if (progress && progress->text != shown) {
            progress->text = shown;
            engine::Log::Info("splash " + shown);
        }
    }
    bool popped = false;
    mLoadCfg->OnUpdate(popped);
    // Starting only after a pop means each job is started once; the first one was started by
    // Start.
    if (popped && !mLoadCfg->Jobs.empty()) LoadJobs();
}

void SplashController::LoadJobs() {
    // The job's dynamic type decides which coroutine is started; a job of another kind gets only
    // its OnStart.
    LoadJob* head = mLoadCfg ? mLoadCfg->Head() : nullptr;
    if (!head) return;
    if (dynamic_cast<MapLoadJob*>(head)) {
        StartCoroutine(LoadLevelScene());  // its first step stores the operation in mAsync
        head->OnStart(mAsync);
    } else if (dynamic_cast<TableLoadJob*>(head)) {
        StartCoroutine(DataManager::Instance().GetTableData());
        head->OnStart(nullptr);
    } else {
        head->OnStart(nullptr);
    }
}

engine::Routine SplashController::LoadLevelScene() {
    const BattleStageDefine* stage = ChooseNextStage();
    // Without tables or a stage there is nothing to load: the splash stays, as on a failed download.
    if (!stage) co_return;
    mAsync = engine::SceneManager::LoadSceneAsync(stage->SceneName);
    // With no operation the map job never reports done, so the progress stays where the tables
    // left it.
    if (!mAsync) co_return;
    co_await mAsync;
}

// ---------------------------------------------------------------- loading scene

void LoadingSceneController::DeclareFields(engine::FieldTable& t) {
    t.Field("mSlider", &LoadingSceneController::mSlider);
}

void LoadingSceneController::StartLoad(const std::string& sName) {
    // Static, so the name survives the scene change and is there for the controller that wakes in
    // the loading scene.
    sceneName = sName;
    engine::SceneManager::LoadScene("LoadingScene");
}

void LoadingSceneController::StartLoad(int levelID) {
    const BattleStageDefine* stage = DataManager::Instance().GetBattleStageByID(levelID);
    // An unknown level leaves the current scene and the stored name as they are.
    if (!stage) return;
    StartLoad(stage->SceneName);
}

void LoadingSceneController::Awake() {
    if (mSlider) mSlider->set_value(0.0f);
    mLoadCfg = std::make_unique<LoadingConfig>();
}

void LoadingSceneController::Start() {
    mLoadCfg->OnStart();
    mLoadCfg->Enqueue(std::make_unique<MapLoadJob>(100.0f));
    LoadJobs();
}

void LoadingSceneController::Update() {
    float percent = mLoadCfg->Percent();
    if (percent > 0.0f && mSlider) mSlider->set_value(percent / 100.0f);
    bool popped = false;
    mLoadCfg->OnUpdate(popped);
    if (popped && !mLoadCfg->Jobs.empty()) {
        LoadJobs();
    } else if (mLoadCfg->Jobs.empty() && mAsync) {
        // Reached once the queue has run empty; clearing mAsync afterwards keeps the unload from
        // repeating each frame.
        engine::Resources::UnloadUnusedAssets();
        mAsync.reset();  // once is enough
    }
}

void LoadingSceneController::LoadJobs() {
    LoadJob* head = mLoadCfg ? mLoadCfg->Head() : nullptr;
    if (!head) return;
    if (dynamic_cast<MapLoadJob*>(head)) {
        // Must run before OnStart: the coroutine's first step fills mAsync, and the job would
        // otherwise receive a null operation and never finish.
        StartCoroutine(LoadScene());
        head->OnStart(mAsync);
    } else {
        head->OnStart(nullptr);
    }
}

engine::Routine LoadingSceneController::LoadScene() {
    mAsync = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!mAsync) co_return;
    co_await mAsync;
}

}  // namespace brisko
