#include "game/save/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace brisko {

void SaveManager::Init() {
    OpenFile();
    LoadPlayerCfg();
    LoadGlobalCfg();
    mLoaded = true;
}

void SaveManager::OpenFile() {
    if (file) return;
    file = std::make_unique<engine::SaveFile>(std::filesystem::path(engine::Application::persistentDataPath()) /
                                              kFileName);
    // Progress is never overwritten silently: a corrupt file was moved aside, one that could
    // not be read stays where it is and is not replaced this session.
    switch (file->Load()) {
        case engine::SaveLoadStatus::Corrupt:
            engine::Log::Error("SaveManager: {} could not be decoded ({}); kept as {}, starting from defaults",
                               kFileName, file->lastError(), file->keptAside().string());
            break;
        case engine::SaveLoadStatus::Inaccessible:
            engine::Log::Error("SaveManager: {} could not be read ({}); running on defaults and leaving it as it is",
                               kFileName, file->lastError());
            break;
        case engine::SaveLoadStatus::Ok:
        case engine::SaveLoadStatus::Missing: break;
    }
}

void SaveManager::LoadPlayerCfg() {
    PlayerConfig fallback;
    fallback.DefaultValue();
    std::string error;
    // The field table keeps the grid and the camp at their full size, whatever the save held.
    playerConfig = file ? file->Read<PlayerConfig>(kPlayerKey, fallback, &error) : fallback;
    if (!error.empty()) engine::Log::Error("SaveManager load PlayerConfig data exception=" + error);
}

void SaveManager::LoadGlobalCfg() {
    GlobalConfig fallback;
    fallback.DefaultValue();
    std::string error;
    globalConfig = file ? file->Read<GlobalConfig>(kGlobalKey, fallback, &error) : fallback;
    if (!error.empty()) engine::Log::Error("SaveManager Load GlobalConfig Data exception=" + error);
}

// A save before Init writes the record as the caller has it: reloading first would throw the
// caller's change away.
void SaveManager::SavePlayerCfg() {
    OpenFile();
    file->Write(kPlayerKey, playerConfig);
    FileSync();
}

void SaveManager::SaveGloableCfg() {
    OpenFile();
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
