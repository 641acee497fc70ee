/*
 * Steps particle systems through a test engine and checks counts, states and particle data against
 * times worked out by hand. The fixture writes a JSON prefab, loads it and instantiates it,
 * leaving pointers to a burst parent and its smoke child for the tests to play, stop and inspect.
 * The numbers in the JSON and the stepped times belong together, so changing a duration, lifetime
 * or burst time means reworking the checks. The last test builds its own engine and feeds it
 * faulty JSON.
 */
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

// A hit effect: a one-shot burst parent with a looping smoke child.
constexpr const char* kEffect = R"({"components": [{"type": "ParticleSystem",
        "main": {"duration": 1, "loop": false, "startLifetime": 0.5, "startSpeed": [2, 4], "startSize": 0.3,
                 "startColor": "#FF4000", "gravityModifier": 1},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}, {"time": 0.8, "count": 3}]},
        "shape": {"shapeType": "Sphere", "radius": 0.2},
        "colorOverLifetime": {"enabled": true, "endColor": [1, 1, 1, 0]}}],
    "children": [{"name": "smoke", "components": [{"type": "ParticleSystem",
        "main": {"duration": 2, "loop": true, "playOnAwake": false, "startDelay": 0.5, "startLifetime": 1,
                 "simulationSpace": "World"},
        "emission": {"rateOverTime": 10}}]}]})";

class Particles : public ::testing::Test {
protected:
    // The content has to be written before LoadPrefab can read it. ASSERT_TRUE leaves SetUp at
    // once when the prefab is missing, so a null prefab is not instantiated.
    void SetUp() override {
        t.WriteContent("Resources/Effects/FX_Hit.json", kEffect);
        prefab = Resources::LoadPrefab("Effects/FX_Hit");
        ASSERT_TRUE(prefab);
        fx = Instantiate(prefab)->GetComponent<ParticleSystem>();
        smoke = fx->transform()->Find("smoke")->gameObject()->GetComponent<ParticleSystem>();
    }
    engine::testing::TestEngine t;
    std::shared_ptr<Prefab> prefab;
    ParticleSystem* fx = nullptr;
    ParticleSystem* smoke = nullptr;
};

TEST_F(Particles, OneShotStopsAfterItsDurationAndLastParticle) {
    EXPECT_FLOAT_EQ(fx->main.duration, 1.0f);
    EXPECT_TRUE(fx->isPlaying()) << "plays on awake";
    EXPECT_FALSE(smoke->isPlaying()) << "the child waits to be asked";
    t.Step();
    EXPECT_EQ(fx->particleCount(), 12);
    for (const Particle& p : fx->particles()) {
        EXPECT_EQ(p.startColor, Color(1, 64.0f / 255, 0, 1));
        EXPECT_FLOAT_EQ(p.size, 0.3f);
        // Speed is drawn from [2, 4], and the 0.2 leaves room for one frame of gravity, about 9.81
        // / 60 = 0.16.
        EXPECT_GE(p.velocity.magnitude(), 2.0f - 0.2f);
        EXPECT_LE(p.velocity.magnitude(), 4.0f + 0.2f);
    }
    t.StepSeconds(0.4f);  // fading out and falling
    for (const Particle& p : fx->particles()) EXPECT_LT(p.color.a, 0.3f);
    // About 0.87 s in all: the 12 particles born at 0 died at 0.5, and the 3 from the burst at 0.8
    // live until 1.3.
    t.StepSeconds(0.45f);
    EXPECT_EQ(fx->particleCount(), 3) << "the first burst has died, the second is new";
    EXPECT_TRUE(fx->isEmitting());

    t.StepSeconds(0.25f);  // past the duration: nothing more comes
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying()) << "still playing while its last particles live";
    EXPECT_EQ(fx->particleCount(), 3);
    t.StepSeconds(0.25f);
    EXPECT_TRUE(fx->isStopped());
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(Particles, LoopingChildPlaysWithItsParentAndKeepsGoing) {
    fx->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // With true the call reaches the children too, which is how smoke starts although it has
    // playOnAwake off.
    fx->Play(true);
    EXPECT_TRUE(smoke->isPlaying());
    t.StepSeconds(0.45f);
    EXPECT_EQ(smoke->particleCount(), 0) << "start delay";
    t.StepSeconds(1.55f);  // 1.5 s of emission at 10 a second, 1 s lifetime
    // 15 particles have been born by now and the 5 from the first half second have used up their 1
    // s, which leaves 10.
    EXPECT_NEAR(smoke->particleCount(), 10, 1);
    t.StepSeconds(3.0f);  // across the end of its 2 s cycle
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_TRUE(smoke->isEmitting());
    EXPECT_LT(smoke->time(), 2.0f);
    EXPECT_NEAR(smoke->particleCount(), 10, 1);

    // World-space particles stay where they were born when the emitter moves away.
    smoke->transform()->set_position({100, 0, 0});
    t.Step();
    int left = 0;
    for (const Particle& p : smoke->particles()) left += p.position.x < 50.0f;
    // Of about 10 live particles, one may have died and one may have been born at x = 100 in that
    // frame, hence 8.
    EXPECT_GE(left, 8);

    smoke->Pause(false);
    float paused = smoke->time();
    t.StepSeconds(0.5f);
    EXPECT_TRUE(smoke->isPaused());
    EXPECT_FLOAT_EQ(smoke->time(), paused);
    smoke->Play(false);
    EXPECT_TRUE(smoke->isPlaying());

    smoke->Stop(false);  // stop emitting, let the smoke clear
    // An explicit Stop reports stopped at once while particles live on, unlike the end of a
    // one-shot, which counts as playing until the last one dies.
    EXPECT_TRUE(smoke->isStopped());
    EXPECT_TRUE(smoke->IsAlive(false));
    t.StepSeconds(1.1f);
    EXPECT_FALSE(smoke->IsAlive(false));
}

TEST_F(Particles, SameSeedSameParticlesAndReplayOnReactivation) {
    fx->randomSeed = 7;
    ParticleSystem* twin = Instantiate(prefab)->GetComponent<ParticleSystem>();
    twin->randomSeed = 7;
    // Both systems were already playing from awake when their seeds were set, so they are cleared
    // and replayed in the same frame to start level.
    fx->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    twin->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    fx->Play(false);
    twin->Play(false);
    t.Step(10);
    ASSERT_EQ(fx->particleCount(), twin->particleCount());
    for (int i = 0; i < fx->particleCount(); ++i)
        EXPECT_TRUE(fx->particles()[i].position == twin->particles()[i].position);

    // A pooled effect comes back on and plays again from the start.
    t.StepSeconds(2.0f);
    EXPECT_TRUE(fx->isStopped());
    fx->gameObject()->SetActive(false);
    fx->gameObject()->SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    t.Step();
    EXPECT_EQ(fx->particleCount(), 12);
}

TEST(ParticleData, BadValuesAreLogged) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Bad.json", R"({"components": [{"type": "ParticleSystem",
        "main": {"duration": 0, "startSpeed": [1, 2, 3], "maxParticles": 5}, "emission": {"rateOverTime": 1000}}]})");
    auto* ps = Instantiate(Resources::LoadPrefab("Bad"))->GetComponent<ParticleSystem>();
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "duration 0.000000 is not positive"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "number or [min, max]"));
    // 1000 a second for 0.5 s would give far more than 5, so the cap is what decides the count.
    t.StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 5) << "capped by maxParticles";
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
