#pragma once
// Particle effects: play state and timing as the game reads them (duration, loop, delay,
// playing/stopped), the look for the front end, and a deterministic simulation of the live
// particles so the front end draws them as camera-facing quads.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Vector.h"

namespace engine {

class FieldTable;
template <class S> class StructTable;

// A constant, or a random value between two constants per particle. In files: 2 or [1, 3].
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float constant) : min(constant), max(constant) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    float constant() const { return max; }
    float Evaluate(RandomState& random) const { return min == max ? min : random.Range(min, max); }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Circle };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleMainModule {
    float duration = 5.0f;     // one cycle of emission, seconds
    bool loop = true;
    float startDelay = 0.0f;
    MinMaxFloat startLifetime = 5.0f;
    MinMaxFloat startSpeed = 5.0f;
    MinMaxFloat startSize = 1.0f;
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // times the 9.81 of the physics world
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;  // plays whenever the object comes on
    int maxParticles = 1000;
    static void DeclareStruct(StructTable<ParticleMainModule>& t);
};

struct ParticleBurst {
    float time = 0.0f;         // into the cycle
    int count = 30;
    int cycleCount = 1;        // 0: every repeatInterval until the cycle ends
    float repeatInterval = 0.01f;
    static void DeclareStruct(StructTable<ParticleBurst>& t);
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    static void DeclareStruct(StructTable<ParticleEmissionModule>& t);
};

// Where particles start and which way they fly, in the object's space; the cone opens
// along +Z. Disabled: from the origin along +Z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // cone half-angle, degrees
    static void DeclareStruct(StructTable<ParticleShapeModule>& t);
};

// Over each particle's life its colour goes from the start colour to the start colour times
// `endColor`.
struct ParticleColorOverLifetime {
    bool enabled = false;
    Color endColor = Color(1, 1, 1, 0);
    static void DeclareStruct(StructTable<ParticleColorOverLifetime>& t);
};

// Over each particle's life its size goes from the start size to `endSize` times it.
struct ParticleSizeOverLifetime {
    bool enabled = false;
    float endSize = 0.0f;
    static void DeclareStruct(StructTable<ParticleSizeOverLifetime>& t);
};

// One live particle, in the simulation space (local to the object, or world).
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color startColor;
    Color color;
    float startSize = 1.0f;
    float size = 1.0f;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

class ParticleSystem : public Behaviour {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    static constexpr int kTickPriority = 30;
    static void DeclareFields(FieldTable& t);

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    uint32_t randomSeed = 0;  // 0: a new seed from the engine's effect counter on each play

    // Starts a stopped system from the beginning or resumes a paused one; with children,
    // every particle system below this object does the same.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the live particles.
    void Clear(bool withChildren = true);
    // Emits now, from the shape, whatever the play state.
    void Emit(int count);

    // Playing until a non-looping system has passed its duration and its last particle died.
    bool isPlaying() const { return mState == State::Playing; }
    bool isPaused() const { return mState == State::Paused; }
    // Not playing nor paused; particles left by Stop(StopEmitting) may still fly (IsAlive).
    bool isStopped() const { return mState == State::Stopped; }
    bool isEmitting() const { return mState == State::Playing && mEmitting; }
    // Playing, or particles still alive, here or (with children) below.
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float time() const { return mTime; }
    int particleCount() const { return static_cast<int>(mParticles.size()); }
    const std::vector<Particle>& particles() const { return mParticles; }

    void OnFieldsApplied() override;
    void OnEnable() override;
    void OnDisable() override;
    bool usesUnscaledTime() const { return main.useUnscaledTime; }
    void Tick(float deltaTime);

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void EmitOne();
    void AgeParticles(float dt);
    void RunEmission(float dt);
    int BurstsDue(float from, float to, bool includeStart) const;

    State mState = State::Stopped;
    bool mEmitting = false;
    float mTime = 0.0f;
    float mDelayLeft = 0.0f;
    float mRateCarry = 0.0f;   // fraction of a particle owed by the rate
    bool mCycleStart = false;  // a burst at the cycle's start is still due
    std::vector<Particle> mParticles;
    RandomState mRandom;
};

}  // namespace engine
