#pragma once
// The player's progress as the save file on disk holds it, read afresh, so a test sees what
// was really written rather than the record in memory.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/SaveFile.h"
#include "game/save/SaveManager.h"

namespace zorby_test {

inline brisko::PlayerConfig SavedPlayer() {
    engine::SaveFile f(std::filesystem::path(engine::Application::persistentDataPath()) /
                       brisko::SaveManager::kFileName);
    f.Load();
    return f.Read<brisko::PlayerConfig>(brisko::SaveManager::kPlayerKey, brisko::PlayerConfig{});
}

// The soldier id of every grid cell of a record, always all 25.
inline std::vector<int64_t> ArmyIds(const brisko::PlayerConfig& p) {
    std::vector<int64_t> out;
    for (const auto& c : p.armyCells) out.push_back(c.armyID);
    out.resize(brisko::PlayerConfig::kGridCells);
    return out;
}

}  // namespace zorby_test
