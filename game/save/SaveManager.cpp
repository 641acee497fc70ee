#include "game/save/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace brisko {

void SaveManager::Init() {
    if (!file) {
        file = std::make_unique<engine::SaveFile>(std::filesystem::path(engine::Application::persistentDataPath()) /
                                                  kFileName);
        if (file->Load() == engine::SaveLoadStatus::Unreadable)
            // Progress is never overwritten silently: the bad file was moved aside.
            engine::Log::Error("SaveManager: {} could not be read ({}); kept as {}, starting from defaults",
                               kFileName, file->lastError(), file->keptAside().string());
    }
    LoadPlayerCfg();
    LoadGlobalCfg();
}

void SaveManager::LoadPlayerCfg() {
    PlayerConfig fallback;
    fallback.DefaultValue();
    std::string error;
    playerConfig = file ? file->Read<PlayerConfig>(kPlayerKey, fallback, &error) : fallback;
    if (!error.empty()) engine::Log::Error("SaveManager load PlayerConfig data exception=" + error);
    // The grid and camp always have their full size, whatever an older save held.
    playerConfig.armyCells.resize(PlayerConfig::kGridCells);
    playerConfig.campCells.resize(PlayerConfig::kCampCells);
}

void SaveManager::LoadGlobalCfg() {
    GlobalConfig fallback;
    fallback.DefaultValue();
    std::string error;
    globalConfig = file ? file->Read<GlobalConfig>(kGlobalKey, fallback, &error) : fallback;
    if (!error.empty()) engine::Log::Error("SaveManager Load GlobalConfig Data exception=" + error);
}

void SaveManager::SavePlayerCfg() {
    if (!file) Init();
    file->Write(kPlayerKey, playerConfig);
    FileSync();
}

void SaveManager::SaveGloableCfg() {
    if (!file) Init();
    file->Write(kGlobalKey, globalConfig);
    FileSync();
}

void SaveManager::FileSync() {
    if (!file) return;
    if (!file->Sync()) engine::Log::Error("SaveManager FileSync exception=" + file->lastError());
}

static int Descending(int64_t a, int64_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

int SaveManager::CompareArmyKind(const PlayerCampCell& a, const PlayerCampCell& b) {
    if (a.armyID != 0 && b.armyID != 0) return a.armyKind < b.armyKind ? -1 : (a.armyKind > b.armyKind ? 1 : 0);
    return Descending(a.armyID, b.armyID);
}

int SaveManager::CompareArmyStar(const PlayerCampCell& a, const PlayerCampCell& b) {
    if (a.armyID != 0 && b.armyID != 0) return Descending(a.armyStar, b.armyStar);
    return Descending(a.armyID, b.armyID);
}

}  // namespace brisko
