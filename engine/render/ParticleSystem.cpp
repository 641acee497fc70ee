/*
 * Runs a particle effect: play state, timed emission and the motion of live particles. Each Tick
 * ages the existing particles first, then spends the start delay, then lets RunEmission turn the
 * remaining time into stream and burst particles. The random draws come from mRandom, seeded when
 * a stopped system starts, so their order is part of what makes a replay match. Stopping ends
 * emission while particles left alive keep ageing; pausing freezes both.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationTicker.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

// A number is a constant; [a, b] a random value between the two.
template <>
struct FieldCodec<MinMaxFloat> {
    static void Read(const nlohmann::json& j, MinMaxFloat& v, LoadContext& ctx) {
        if (j.is_number()) {
            v = MinMaxFloat(j.get<float>());
            return;
        }
        float pair[2];
        // When the read fails, v keeps the value it had.
        if (fields::ReadFloats(j, pair, 2, ctx, "number or [min, max]")) v = MinMaxFloat(pair[0], pair[1]);
    }
    static void Copy(const MinMaxFloat& s, MinMaxFloat& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const MinMaxFloat& v) {
        // Equal ends are written as one number, which Read turns back into a constant.
        if (v.min == v.max) return v.min;
        return {v.min, v.max};
    }
};

namespace {
constexpr float kGravity = 9.81f;
constexpr float kMinBurstInterval = 0.01f;
constexpr int kMaxCyclesPerStep = 100;

// Hands out seeds so that effects differ from each other yet replay identically.
class ParticleSeeds : public EngineService {
public:
    explicit ParticleSeeds(Engine&) {}
    // Multiplying by an odd number modulo 2^32 gives different counts different results, and the
    // xor keeps them different, so no seed repeats until the counter wraps.
    uint32_t Next() { return ++mCount * 2654435761u ^ 0x5bd1e995u; }

private:
    uint32_t mCount = 0;
};
}  // namespace

void ParticleMainModule::DeclareStruct(StructTable<ParticleMainModule>& t) {
    t.Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("maxParticles", &ParticleMainModule::maxParticles);
}

void ParticleBurst::DeclareStruct(StructTable<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval);
}

void ParticleEmissionModule::DeclareStruct(StructTable<ParticleEmissionModule>& t) {
    t.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
}

void ParticleShapeModule::DeclareStruct(StructTable<ParticleShapeModule>& t) {
    t.Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("angle", &ParticleShapeModule::angle);
}

void ParticleColorOverLifetime::DeclareStruct(StructTable<ParticleColorOverLifetime>& t) {
    t.Field("enabled", &ParticleColorOverLifetime::enabled).Field("endColor", &ParticleColorOverLifetime::endColor);
}

void ParticleSizeOverLifetime::DeclareStruct(StructTable<ParticleSizeOverLifetime>& t) {
    t.Field("enabled", &ParticleSizeOverLifetime::enabled).Field("endSize", &ParticleSizeOverLifetime::endSize);
}

void ParticleSystem::DeclareFields(FieldTable& t) {
    t.Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

void ParticleSystem::OnFieldsApplied() {
    const std::string owner = "ParticleSystem on '" + (gameObject() ? gameObject()->name() : std::string("?")) + "'";
    // These checks only report and leave the fields as they are; RunEmission and EmitOne apply the
    // limits when they run.
    if (!(main.duration > 0.0f))
        LogContentErrorOnce(owner + ": duration " + std::to_string(main.duration) + " is not positive; it runs as 0.001 s");
    if (main.maxParticles < 0) LogContentErrorOnce(owner + ": maxParticles is negative; it emits nothing");
    if (emission.rateOverTime < 0.0f) LogContentErrorOnce(owner + ": rateOverTime is negative; it emits no stream");
}

// ---------------------------------------------------------------- play state

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) ps->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Targets(withChildren)) ps->StopSelf(behavior);
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren))
        if (ps->mState == State::Playing) ps->mState = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    // Play state and cycle time stay as they are, so a playing system goes on emitting.
    for (ParticleSystem* ps : Targets(withChildren)) ps->mParticles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem* ps) { return ps->mState != State::Stopped || !ps->mParticles.empty(); };
    if (!withChildren) return alive(this);
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    return std::any_of(all.begin(), all.end(), alive);
}

void ParticleSystem::PlaySelf() {
    // Resuming keeps the cycle time, remaining delay, rate carry and random state, so the effect
    // goes on as if it had not been paused.
    if (mState == State::Paused) {
        mState = State::Playing;
        return;
    }
    if (mState == State::Playing) return;
    // A fresh start resets the timing but not mParticles, so particles left flying by StopEmitting
    // live on beside the new ones.
    mState = State::Playing;
    mEmitting = true;
    mTime = 0.0f;
    mDelayLeft = std::max(0.0f, main.startDelay);
    mRateCarry = 0.0f;
    mCycleStart = true;
    uint32_t seed = randomSeed;
    // A zero seed gives each start its own sequence; without a current engine there is no counter
    // to ask, so 1 is used.
    if (seed == 0) {
        if (Engine* e = Engine::TryCurrent()) seed = e->GetService<ParticleSeeds>().Next();
        else seed = 1;
    }
    mRandom.InitState(seed);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    mState = State::Stopped;
    mEmitting = false;
    mTime = 0.0f;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) mParticles.clear();
}

void ParticleSystem::OnEnable() {
    AnimationTicker<ParticleSystem>::Join(this);
    if (main.playOnAwake) {
        // OnDisable leaves the play state alone, so a system switched off while playing is still
        // marked Playing. Without this stop, PlaySelf would return early or merely resume instead
        // of restarting.
        StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() { AnimationTicker<ParticleSystem>::Leave(this); }

// ---------------------------------------------------------------- simulation

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Draws lifetime, shape, speed and size in that order; changing the order changes what a given
// seed produces. A system at maxParticles returns before any draw.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(mParticles.size()) >= main.maxParticles) return;
    float life = main.startLifetime.Evaluate(mRandom);
    // AgeParticles divides by the start lifetime, so only positive ones may enter the list.
    if (!(life > 0.0f)) return;
    Vector3 pos, dir = Vector3::forward();
    if (shape.enabled) {
        const float r = std::max(0.0f, shape.radius);
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere:
                dir = mRandom.onUnitSphere();
                // Folding negative z upward keeps the direction at unit length and in the +Z half.
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                // The distance is uniform from the centre to r, so particles are denser near the
                // centre than an even fill would be.
                pos = dir * (r * mRandom.value());
                break;
            case ParticleSystemShapeType::Cone: {
                // Particles further out on the base disc lean further out, up to the angle.
                Vector2 disc = mRandom.insideUnitCircle();
                float out = disc.magnitude();
                float phi = std::atan2(disc.y, disc.x);
                // With angle 25, a point halfway out (0.5) leans 12.5 degrees and one at the
                // centre flies straight along +Z. With radius 0 the particles start at one point,
                // so a random value spreads the lean instead.
                float lean = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * (r > 0.0f ? out : mRandom.value());
                pos = Vector3(disc.x * r, disc.y * r, 0.0f);
                dir = Vector3(std::cos(phi) * std::sin(lean), std::sin(phi) * std::sin(lean), std::cos(lean));
                break;
            }
            case ParticleSystemShapeType::Circle: {
                float phi = mRandom.Range(0.0f, 2.0f * Mathf::PI);
                dir = Vector3(std::cos(phi), std::sin(phi), 0.0f);
                pos = dir * (r * mRandom.value());
                break;
            }
        }
    }
    Particle p;
    Vector3 velocity = dir * main.startSpeed.Evaluate(mRandom);
    // World particles are converted once, at birth, so later movement of the object does not carry
    // them along. Local ones stay in object space.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(velocity);
    } else {
        p.position = pos;
        p.velocity = velocity;
    }
    p.startColor = p.color = main.startColor;
    p.startSize = p.size = main.startSize.Evaluate(mRandom);
    p.startLifetime = p.remainingLifetime = life;
    mParticles.push_back(p);
}

void ParticleSystem::AgeParticles(float dt) {
    if (mParticles.empty()) return;
    Vector3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Gravity points down in the world, so for local particles it is turned into object space on
    // each call; otherwise it would tilt with a rotated object.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
    for (Particle& p : mParticles) {
        p.remainingLifetime -= dt;
        // Expired particles skip the update and are removed together after the loop, so the list
        // is not changed while it is walked.
        if (p.remainingLifetime <= 0.0f) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Age runs from 0 at birth towards 1 at death: 4 s left of 5 gives 0.2, so an endSize of 0
        // leaves 0.8 of the start size.
        float age = 1.0f - p.remainingLifetime / p.startLifetime;
        p.color = colorOverLifetime.enabled ? p.startColor * Color::Lerp(Color::white(), colorOverLifetime.endColor, age)
                                            : p.startColor;
        p.size = sizeOverLifetime.enabled ? p.startSize * Mathf::Lerp(1.0f, sizeOverLifetime.endSize, age) : p.startSize;
    }
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                     mParticles.end());
}

// Counts burst particles due after `from` and up to `to` inclusive, so one on the border of two
// steps fires once. includeStart adds `from` itself, for a burst at time 0. A burst at 0 with
// count 30, 3 cycles and interval 0.5 gives 60 for the step 0 to 0.6, and the last 30 come in the
// step that reaches 1.0.
int ParticleSystem::BurstsDue(float from, float to, bool includeStart) const {
    int count = 0;
    for (const ParticleBurst& b : emission.bursts) {
        // A count of zero or less repeats without limit; the loop then ends at the first time past
        // `to`.
        const int cycles = b.cycleCount > 0 ? b.cycleCount : std::numeric_limits<int>::max();
        // The minimum keeps the burst times growing; with an interval of 0 an unlimited burst
        // would hardly ever leave the loop.
        const float interval = std::max(kMinBurstInterval, b.repeatInterval);
        for (int k = 0; k < cycles; ++k) {
            float t = b.time + k * interval;
            if (t > to) break;
            if (t > from || (includeStart && t >= from)) count += std::max(0, b.count);
        }
    }
    return count;
}

// Cuts dt at cycle ends so that each piece lies within one cycle. With duration 1, time 0.8 and dt
// 0.5, a looping system runs 0.2 to finish the cycle and 0.3 in the next.
void ParticleSystem::RunEmission(float dt) {
    const float duration = std::max(main.duration, 0.001f);
    // The cycle limit bounds the work when a long step meets a tiny duration: 0.5 s at 0.001 s per
    // cycle would need about 500 rounds. Time left after 100 cycles is dropped.
    for (int cycles = 0; dt > 0.0f && mEmitting && cycles < kMaxCyclesPerStep;) {
        float step = std::min(dt, duration - mTime);
        if (emission.enabled) {
            // The carry keeps the stream's rate independent of step length: at 10 per second, a
            // step of 0.25 s owes 2.5, emits 2 and keeps 0.5, and the next owes 3.0 and emits 3.
            mRateCarry += std::max(0.0f, emission.rateOverTime) * step;
            int stream = static_cast<int>(mRateCarry);
            mRateCarry -= static_cast<float>(stream);
            Emit(stream + BurstsDue(mTime, mTime + step, mCycleStart));
        }
        // Cleared even while emission is disabled, since the cycle clock runs on regardless.
        mCycleStart = false;
        mTime += step;
        dt -= step;
        if (mTime >= duration) {
            if (main.loop) {
                mTime = 0.0f;
                mCycleStart = true;
                ++cycles;
            } else {
                mTime = duration;
                // Only emission ends here; Tick keeps the state Playing until the last particle is
                // gone.
                mEmitting = false;
            }
        }
    }
}

void ParticleSystem::Tick(float deltaTime) {
    if (mState == State::Paused) return;
    float dt = deltaTime * std::max(0.0f, main.simulationSpeed);
    if (dt <= 0.0f) return;
    // Ageing comes before emission, so new particles appear at their start position and age from
    // the next tick. It also comes before the state check, so particles of a stopped system still
    // finish their lives.
    AgeParticles(dt);
    if (mState != State::Playing) return;
    // The delay uses up only its own share: 0.1 s left and a step of 0.25 s leave 0.15 s for
    // emission.
    if (mDelayLeft > 0.0f) {
        float waited = std::min(dt, mDelayLeft);
        mDelayLeft -= waited;
        dt -= waited;
    }
    if (dt > 0.0f && mEmitting) RunEmission(dt);
    if (!mEmitting && mParticles.empty()) mState = State::Stopped;
}

}  // namespace engine
