#pragma once
// One unit's timed effects: attack, defence, speed or size changes, healing and damage over
// time. Area blows, exploding projectiles and self-buffing skills hand it buff ids with the
// attack of whoever applied them; it decides what may be added and removes what ran out.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace zorby {

class BaseBuff;
class SoldierController;

class BuffManager {
public:
    enum class BuffOverlay { NoAdd = 0, Add = 1 };
    enum class BuffType {
        BaseAttack = 0,
        MoveSpeed = 1,
        Dodge = 2,
        Cure = 3,
        Poison = 4,
        Fire = 5,
        Ice = 6,
        Defence = 7,
        BodyScale = 8,
    };

    explicit BuffManager(SoldierController* owner);
    ~BuffManager();

    void AddMoreBuff(const std::vector<int64_t>& buffs, int atk);
    // False when refused: a bad id, a missing record, a NoAdd buff of an active type, a kind
    // no buff class exists for, or an owner gone, dead or detached.
    bool AddBuff(int64_t buffID, int atk);
    // A shield made by code (no record type makes one): the unit takes no damage for
    // `seconds`. Refused like AddBuff for an owner gone, dead or detached.
    bool AddInvincible(float seconds);
    // Called by the owner every frame, before its skills.
    void OnUpdate();
    bool HasBuffID(int buffType) const;
    bool IsAllowMove() const { return mIsAllowMove; }
    bool IsInvincible() const { return mIsInvincible; }
    // Effects and sounds of every buff go; stats are not reverted (the owner is going).
    void DestroyAll();
    // The battle is over: the owner is forgotten, nothing more is added or updated.
    void GameEnd();
    size_t Count() const { return mBuffList.size(); }
    const std::list<std::unique_ptr<BaseBuff>>& Buffs() const { return mBuffList; }

private:
    bool OwnerAlive() const;
    bool Start(std::unique_ptr<BaseBuff> buff);
    void RemoveBuff(std::list<std::unique_ptr<BaseBuff>>::iterator it);
    void UpdateAttributes();

    std::vector<int> mBuffTypeList;
    std::list<std::unique_ptr<BaseBuff>> mBuffList;
    int mBuffSrl = 0;
    bool mIsAllowMove = true;
    bool mIsInvincible = false;
    engine::Ref<SoldierController> mSoldier;
};

}  // namespace zorby
