#pragma once
// Owns the save file "zorbyData.bin" and the two records in memory for the whole process.
// Callers change the records in place and save them at once.
#include <memory>

#include "engine/platform/SaveFile.h"
#include "game/core/Singleton.h"
#include "game/save/GlobalConfig.h"
#include "game/save/PlayerConfig.h"

namespace brisko {

class SaveManager : public Singleton<SaveManager> {
public:
    static constexpr const char* kFileName = "zorbyData.bin";
    static constexpr const char* kPlayerKey = "PlayerConfig";
    static constexpr const char* kGlobalKey = "GlobalConfig";

    std::unique_ptr<engine::SaveFile> file;
    PlayerConfig playerConfig;
    GlobalConfig globalConfig;

    // Opens the file (once) and loads both records.
    void Init();
    // Opens the file and reads its entries, once; the records in memory are left alone.
    void OpenFile();
    void LoadPlayerCfg();
    void LoadGlobalCfg();
    void SavePlayerCfg();
    void SaveGloableCfg();
    void FileSync();
    // Whether Init has loaded the records.
    bool isInitialized() const { return mLoaded; }

    // Camp orderings: negative when a sorts before b.
    static int CompareArmyKind(const PlayerCampCell& a, const PlayerCampCell& b);
    static int CompareArmyStar(const PlayerCampCell& a, const PlayerCampCell& b);

private:
    bool mLoaded = false;
};

}  // namespace brisko
