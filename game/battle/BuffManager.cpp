/*
 * Turns buff ids into running effects on one unit, updates them each frame and takes them off once
 * they report that they are over. Adding ends in Start and expiry in RemoveBuff; both finish by
 * rebuilding the movement flag, the invincibility flag and the list of active types from the buffs
 * still held, so that summary follows the list. Adding and updating both need a living owner, so
 * the buffs of a dead or forgotten one stand still until DestroyAll clears them.
 */
#include "game/battle/BuffManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/battle/Buffs.h"
#include "game/battle/SoldierController.h"
#include "game/data/DataManager.h"

namespace zorby {

namespace {

// Shields are not a record type; they register under a type no record can name.
constexpr int kShieldType = -1;

}  // namespace

BuffManager::BuffManager(SoldierController* owner) : mSoldier(owner) {}
BuffManager::~BuffManager() = default;

bool BuffManager::OwnerAlive() const { return mSoldier && !mSoldier->IsDead; }

void BuffManager::AddMoreBuff(const std::vector<int64_t>& buffs, int atk) {
    // Each id stands alone: a refused one does not stop those after it.
    for (int64_t id : buffs) AddBuff(id, atk);
}

bool BuffManager::AddBuff(int64_t buffID, int atk) {
    if (buffID <= 0 || !OwnerAlive()) return false;
    const brisko::BuffDefine* record = brisko::DataManager::Instance().GetBuffByID(buffID);
    if (!record) {
        engine::Log::Error("BuffManager AddBuff buffID is not exist :{}", buffID);
        return false;
    }
    // The check is on the type, not the id: while one poison runs, a different poison record
    // marked NoAdd is refused too.
    if (record->Overlay == static_cast<int>(BuffOverlay::NoAdd) && HasBuffID(record->BuffType)) return false;

    SoldierController* owner = mSoldier.get();
    std::unique_ptr<BaseBuff> buff;
    switch (record->BuffType) {
        case static_cast<int>(BuffType::BaseAttack):
            buff = std::make_unique<AttackBuff>(++mBuffSrl, *record, owner);
            break;
        case static_cast<int>(BuffType::MoveSpeed):
            buff = std::make_unique<MoveSpeedBuff>(++mBuffSrl, *record, owner);
            break;
        // Makes no buff, so the null check below logs it and refuses it.
        case static_cast<int>(BuffType::Dodge):
            break;
        case static_cast<int>(BuffType::Cure):
            buff = std::make_unique<CureBuff>(++mBuffSrl, *record, owner);
            break;
        // One class serves both, but each keeps its own BuffType, so a running poison does not
        // block a NoAdd fire.
        case static_cast<int>(BuffType::Poison):
        case static_cast<int>(BuffType::Fire):
            buff = std::make_unique<DotBuff>(++mBuffSrl, *record, owner, atk);
            break;
        case static_cast<int>(BuffType::Ice):
            buff = std::make_unique<IceBuff>(++mBuffSrl, *record, owner, atk);
            break;
        case static_cast<int>(BuffType::Defence):
            buff = std::make_unique<DefenceBuff>(++mBuffSrl, *record, owner);
            break;
        case static_cast<int>(BuffType::BodyScale):
            buff = std::make_unique<BodyScaleBuff>(++mBuffSrl, *record, owner);
            break;
        default:
            engine::Log::Error("BuffManager AddBuff has unknown bufftype");
            break;
    }
    if (!buff) {
        engine::Log::Error("BuffManager AddBuff create budd is null :{}", buffID);
        return false;
    }
    return Start(std::move(buff));
}

bool BuffManager::AddInvincible(float seconds) {
    if (!OwnerAlive()) return false;
    // This local record may go out of scope, because the buff keeps its own copy.
    brisko::BuffDefine shield;
    shield.BuffType = kShieldType;
    shield.During = seconds;
    shield.Overlay = static_cast<int>(BuffOverlay::Add);
    return Start(std::make_unique<InvincibleBuff>(++mBuffSrl, shield, mSoldier.get()));
}

bool BuffManager::Start(std::unique_ptr<BaseBuff> buff) {
    BaseBuff& started = *mBuffList.emplace_back(std::move(buff));
    started.OnStart();
    UpdateAttributes();
    return true;
}

void BuffManager::OnUpdate() {
    if (!OwnerAlive()) return;
    for (auto it = mBuffList.begin(); it != mBuffList.end();) {
        BaseBuff& buff = **it;
        buff.OnUpdate();
        const bool alive = buff.IsAlive();
        // Taken before the removal, which invalidates the current iterator. Life is checked after
        // the update, so a buff that makes its last tick leaves in the same frame.
        auto next = std::next(it);
        if (!alive) RemoveBuff(it);
        it = next;
    }
}

void BuffManager::RemoveBuff(std::list<std::unique_ptr<BaseBuff>>::iterator it) {
    // Moving the buff out first keeps it alive for OnStop while the list, and so the rebuilt
    // summary, no longer counts it.
    std::unique_ptr<BaseBuff> buff = std::move(*it);
    mBuffList.erase(it);
    buff->OnStop();
    UpdateAttributes();
}

bool BuffManager::HasBuffID(int buffType) const {
    return std::find(mBuffTypeList.begin(), mBuffTypeList.end(), buffType) != mBuffTypeList.end();
}

// Rebuilt from scratch because buffs overlap: when one of two frost buffs ends, the other must
// still hold the unit.
void BuffManager::UpdateAttributes() {
    mIsAllowMove = true;
    mIsInvincible = false;
    mBuffTypeList.clear();
    for (const auto& buff : mBuffList) {
        if (!HasBuffID(buff->BuffData().BuffType)) mBuffTypeList.push_back(buff->BuffData().BuffType);
        if (!buff->AllowMove()) mIsAllowMove = false;
        if (buff->Invincible()) mIsInvincible = true;
    }
}

void BuffManager::DestroyAll() {
    // CleanUp rather than OnStop, which would also take the stat changes back.
    for (const auto& buff : mBuffList) buff->CleanUp();
    mBuffList.clear();
    mBuffSrl = 0;
    UpdateAttributes();
}

void BuffManager::GameEnd() { mSoldier = nullptr; }

}  // namespace zorby
