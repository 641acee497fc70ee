#include "game/battle/BuffManager.h"

#include "game/battle/SoldierController.h"

namespace zorby {

class BaseBuff {
public:
    virtual ~BaseBuff() = default;
};

BuffManager::BuffManager(SoldierController* owner) : mSoldier(owner) {}
BuffManager::~BuffManager() = default;
void BuffManager::AddMoreBuff(const std::vector<int64_t>& buffs, int atk) {}
bool BuffManager::AddBuff(int64_t buffID, int atk) { return false; }
void BuffManager::OnUpdate() {}
bool BuffManager::HasBuffID(int buffType) const { return false; }
void BuffManager::DestroyAll() {}
void BuffManager::GameEnd() { mSoldier = nullptr; }
void BuffManager::RemoveBuff(std::list<std::unique_ptr<BaseBuff>>::iterator it) {}
void BuffManager::UpdateAttributes() {}

}  // namespace zorby
