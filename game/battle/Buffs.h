#pragma once
// The buff kinds a unit can carry. Each keeps its own copy of its record, so a table reload
// during a fight cannot pull the data from under a running buff.
#include <string>

#include "engine/core/Object.h"
#include "game/battle/SoldierData.h"
#include "game/data/TableRecords.h"

namespace engine {
class GameObject;
}

namespace zorby {

class SoldierController;

class BaseBuff {
public:
    BaseBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner);
    virtual ~BaseBuff();
    BaseBuff(const BaseBuff&) = delete;
    BaseBuff& operator=(const BaseBuff&) = delete;

    int BuffSrl() const { return mBuffSrl; }
    const brisko::BuffDefine& BuffData() const { return mData; }
    float Duration() const { return mData.During; }

    virtual bool IsAlive() const;
    virtual bool AllowMove() const { return true; }
    virtual bool Invincible() const { return false; }
    // Plays the record's sound once and shows its effect until the clean-up.
    virtual void OnStart();
    virtual void OnUpdate() {}
    virtual void OnStop();
    virtual void OnExtendAttributes(BaseBuff& other) {}

    // Stops the sound this buff started and destroys its effect; nothing else is undone.
    void CleanUp();
    // The owner is gone or has died.
    bool IsDead() const;

    engine::GameObject* Effect() const { return mEffect.get(); }
    const std::string& Sound() const { return mSound; }

protected:
    // The record's fixed amount, else its percentage of `base`; 0 when it names neither.
    float Amount(float base) const;

    int mBuffSrl;
    float mTimeStart;
    brisko::BuffDefine mData;
    engine::Ref<SoldierController> mSoldier;
    std::string mSound;
    engine::Ref<engine::GameObject> mEffect;

private:
    void ShowEffect();
};

// ---- stat changes for a time: what went on at the start comes off at the end ----

// Attack and defence: an amount of the record's stat (not the current one) for During.
class StatBuff : public BaseBuff {
public:
    void OnStart() override;
    void OnStop() override;

protected:
    using Change = void (SoldierController::*)(float);
    StatBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner, int SoldierData::*stat,
             Change add, Change reduce)
        : BaseBuff(serial, data, owner), mStat(stat), mAdd(add), mReduce(reduce) {}

private:
    int SoldierData::*mStat;
    Change mAdd, mReduce;
    float mAdded = 0.0f;
};

class AttackBuff : public StatBuff {
public:
    AttackBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner);
};

class DefenceBuff : public StatBuff {
public:
    DefenceBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner);
};

// The unit refuses speed changes while its agent is off (a knock-back flight), so the buff
// keeps what was really applied and, when its time ends mid-flight, stays until it could take
// that back: the unit never keeps a speed no buff accounts for.
class MoveSpeedBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    bool IsAlive() const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;
    float Applied() const { return mAddSpeed; }

private:
    void TakeBack();
    float mAddSpeed = 0.0f;
};

// ---- ticking buffs: one tick every DamageTime after the start, at most one per frame ----

class TickingBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    bool IsAlive() const override { return mCurDamageCount > 0; }
    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;
    int TicksLeft() const { return mCurDamageCount; }

protected:
    virtual void Tick() = 0;
    int mCurDamageCount = 0;
    float mLastBuffTime = 0.0f;
};

class CureBuff : public TickingBuff {
public:
    using TickingBuff::TickingBuff;

protected:
    void Tick() override;
};

// Poison and fire: damage scaled by the attack of whoever applied it, less the target's
// defence at the time of the tick.
class DotBuff : public TickingBuff {
public:
    DotBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner, int playerAttack)
        : TickingBuff(serial, data, owner), mPlayerAttack(playerAttack) {}

protected:
    void Tick() override;
    int mPlayerAttack;
};

// Frost: hurts like poison and holds the unit where it stands while it lasts.
class IceBuff : public DotBuff {
public:
    using DotBuff::DotBuff;
    bool AllowMove() const override { return false; }
};

// Grows the model every tick and puts it back to the record's scale at the end; it lives for
// During, however many ticks it has.
class BodyScaleBuff : public TickingBuff {
public:
    using TickingBuff::TickingBuff;
    bool IsAlive() const override { return BaseBuff::IsAlive(); }
    void OnStop() override;

protected:
    void Tick() override;
};

// No record type makes one; code that shields a unit attaches it through the manager.
class InvincibleBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    bool Invincible() const override { return true; }
};

}  // namespace zorby
