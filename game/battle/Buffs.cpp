/*
 * Implements what each kind of buff does to its unit. The base plays a sound and shows an effect;
 * on top of that, stat buffs apply an amount at the start and take the same amount back at the
 * stop, while ticking buffs act at intervals until their count runs out. The manager calls OnStart
 * once, then OnUpdate and IsAlive each frame, and OnStop when the buff is over. The unit may die
 * or vanish in between, so the hooks check for it before they touch it.
 */
#include "game/battle/Buffs.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"
#include "game/sound/SoundManager.h"

namespace zorby {

namespace {

float Now() { return engine::Time::time(); }

constexpr const char* kEffectPath = "Prefabs/Effects/{0}";

// The sound manager stops by bare clip name; records name sounds by resource path.
std::string ClipName(const std::string& path) {
    // "Sounds/Battle/burn" gives "burn"; a name without a slash is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// pct percent of base. Dividing by 100 keeps whole results whole (30 % of 10 is 3, not a hair
// above it), so the ceilings taken of these amounts do not round a whole number up.
float Percent(float base, int pct) { return base * static_cast<float>(pct) / 100.0f; }

}  // namespace

// ---- BaseBuff ----

BaseBuff::BaseBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner)
    : mBuffSrl(serial), mTimeStart(Now()), mData(data), mSoldier(owner) {}

BaseBuff::~BaseBuff() = default;

// The end itself is excluded: with During 3, a buff started at 10 is over at 13.
bool BaseBuff::IsAlive() const { return Now() - mTimeStart < mData.During; }

bool BaseBuff::IsDead() const { return !mSoldier || mSoldier->IsDead; }

void BaseBuff::OnStart() {
    auto& sound = brisko::SoundManager::Instance();
    if (!IsDead() && !mData.SoundName.empty() && sound.IsSoundOn()) {
        mSound = mData.SoundName;
        sound.PlaySoundByName(mSound, false);
    }
    ShowEffect();
}

void BaseBuff::ShowEffect() {
    SoldierController* owner = mSoldier.get();
    if (!owner || mData.EffectName.empty()) return;
    auto prefab = engine::Resources::LoadPrefab(fmt::format(fmt::runtime(kEffectPath), mData.EffectName));
    if (!prefab || !prefab->root()) return;
    engine::Transform* self = owner->transform();
    if (mData.EffectAttach.empty()) {
        // Left where the unit stood: it does not follow it.
        mEffect = brisko::Utils::PlayEffectNoDestroy(prefab->root(), nullptr);
        if (!mEffect) return;
        mEffect->transform()->set_position(self->position());
        mEffect->transform()->set_localRotation(self->localRotation());
        return;
    }
    // A unit without its attach node still carries the effect, on its own origin.
    engine::Transform* node = owner->effectAttachNode ? owner->effectAttachNode.get() : self;
    mEffect = brisko::Utils::PlayEffectNoDestroy(prefab->root(), node);
    const auto& at = mData.EffectAttachPos;
    // With fewer than three numbers the effect stays where the instantiation put it.
    if (mEffect && at.size() >= 3) mEffect->transform()->set_localPosition(engine::Vector3(at[0], at[1], at[2]));
}

void BaseBuff::OnStop() {
    if (!IsDead()) CleanUp();
}

// Clears what it has released, so a second call finds nothing to stop or destroy.
void BaseBuff::CleanUp() {
    if (!mSound.empty()) {
        brisko::SoundManager::Instance().Stop(ClipName(mSound));
        mSound.clear();
    }
    if (mEffect) engine::Object::Destroy(mEffect.get());
    mEffect = nullptr;
}

// A fixed amount wins over a percentage when the record has both. With no fixed amount, 25 percent
// of a base of 200 is 50.
float BaseBuff::Amount(float base) const {
    if (mData.DamageValue != 0.0f) return mData.DamageValue;
    if (mData.DamagePercent != 0) return Percent(base, mData.DamagePercent);
    return 0.0f;
}

// ---- stat buffs ----

void StatBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    // Kept so that OnStop takes off exactly what was put on, even if other buffs have changed the
    // stat since.
    mAdded = Amount(static_cast<float>(mSoldier->sData().*mStat));
    (mSoldier.get()->*mAdd)(mAdded);
}

void StatBuff::OnStop() {
    BaseBuff::OnStop();
    if (!IsDead()) (mSoldier.get()->*mReduce)(mAdded);
    mAdded = 0.0f;
}

AttackBuff::AttackBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner)
    : StatBuff(serial, data, owner, &SoldierData::atk, &SoldierController::AddATK, &SoldierController::ReduceATK) {}

DefenceBuff::DefenceBuff(int serial, const brisko::BuffDefine& data, SoldierController* owner)
    : StatBuff(serial, data, owner, &SoldierData::def, &SoldierController::AddDef, &SoldierController::ReduceDef) {}

void MoveSpeedBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    // Stores what the unit reports as applied, which can be less than what was asked for.
    mAddSpeed = mSoldier->AddMoveSpeed(Amount(mSoldier->sData().moveSpeed));
}

bool MoveSpeedBuff::IsAlive() const { return BaseBuff::IsAlive() || mAddSpeed != 0.0f; }

void MoveSpeedBuff::OnUpdate() {
    if (!BaseBuff::IsAlive()) TakeBack();
}

void MoveSpeedBuff::TakeBack() {
    if (IsDead() || mAddSpeed == 0.0f) return;
    // Only the part the unit really gave back is subtracted. If 2 was added and the unit refuses,
    // 2 remains, IsAlive stays true and the next frame tries again.
    mAddSpeed -= mSoldier->ReduceMoveSpeed(mAddSpeed);
}

void MoveSpeedBuff::OnStop() {
    BaseBuff::OnStop();
    TakeBack();
    mAddSpeed = 0.0f;
}

// ---- ticking buffs ----

void TickingBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    mLastBuffTime = Now();
    mCurDamageCount = mData.DamageCount;
}

void TickingBuff::OnUpdate() {
    if (mCurDamageCount <= 0 || IsDead()) return;
    const float now = Now();
    // The next interval counts from this frame, not from when the tick was due: with DamageTime 1,
    // a tick made at 1.05 puts the next at 2.05 or later. Ticks missed in a long frame are not
    // made up.
    if (now - mLastBuffTime < mData.DamageTime) return;
    mLastBuffTime = now;
    Tick();
    --mCurDamageCount;
}

void TickingBuff::OnStop() {
    BaseBuff::OnStop();
    mCurDamageCount = 0;
}

void CureBuff::Tick() {
    if (mData.DamageValue != 0.0f) {
        mSoldier->AddHp(static_cast<int>(std::ceil(mData.DamageValue)));
    } else if (mData.DamagePercent != 0) {
        // Taken from the record's maximum, not from current health, and rounded up: 25 percent of
        // 10 is 2.5 and heals 3.
        const float heal = Percent(static_cast<float>(mSoldier->sData().maxHp), mData.DamagePercent);
        mSoldier->AddHp(static_cast<int>(std::ceil(heal)));
    }
}

// The base damage of 1 is replaced by a fixed amount, while a percentage is added on top. With no
// fixed amount, 30 percent of an attack of 10 gives 1 + 3 = 4, and a defence of 2 leaves 2.
void DotBuff::Tick() {
    int a = 1;
    if (mData.DamageValue != 0.0f) a = static_cast<int>(std::ceil(mData.DamageValue));
    if (mData.DamagePercent != 0)
        a += static_cast<int>(std::ceil(Percent(static_cast<float>(mPlayerAttack), mData.DamagePercent)));
    a -= mSoldier->CurDef();
    if (a < 0) a = 1;
    mSoldier->ReduceHp(static_cast<float>(a));
}

// The percentage is of originScale, not of the current size, so the step does not grow from tick
// to tick.
void BodyScaleBuff::Tick() {
    if (mData.DamageValue != 0.0f)
        mSoldier->AddBodyScale(mData.DamageValue);
    else if (mData.DamagePercent != 0)
        mSoldier->AddBodyScale(Percent(mSoldier->sData().originScale, mData.DamagePercent));
}

void BodyScaleBuff::OnStop() {
    TickingBuff::OnStop();
    // Takes no amount: the reset does not depend on how many ticks were made.
    if (!IsDead()) mSoldier->ReduceBodyScale();
}

}  // namespace zorby
