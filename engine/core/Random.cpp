/*
 * Generates numbers by xorshift on four words of state, with the other draws derived from NextU32.
 * The static Random functions forward to the current engine's stream, so results depend on the
 * seed and on the order of draws.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void RandomState::InitState(uint32_t seed) {
    // Spread the seed over the four words the way a multiplicative generator would.
    s[0] = seed;
    s[1] = s[0] * 1812433253u + 1u;
    s[2] = s[1] * 1812433253u + 1u;
    s[3] = s[2] * 1812433253u + 1u;
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[3] = 1;
}

uint32_t RandomState::NextU32() {
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

int RandomState::Range(int min, int max) {
    if (max <= min) return min;
    // Widening to 64 bits keeps max - min from overflowing int. Range(-2, 3) has span 5, so a draw
    // of 7 gives -2 + 2 = 0.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

// 23 bits convert to float exactly, and both 0 and 1 can occur.
float RandomState::value() { return static_cast<float>(NextU32() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float RandomState::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 RandomState::insideUnitCircle() {
    float a = value() * 2.0f * Mathf::PI;
    // Area grows with the radius squared; without the root, points would crowd the centre.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 RandomState::onUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z spreads points evenly.
    float z = Range(-1.0f, 1.0f);
    float a = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(1.0f - z * z);
    return {std::cos(a) * r, std::sin(a) * r, z};
}

Vector3 RandomState::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

RandomState& Random::state() { return Engine::Current().random(); }
void Random::InitState(uint32_t seed) { state().InitState(seed); }
int Random::Range(int min, int max) { return state().Range(min, max); }
float Random::Range(float min, float max) { return state().Range(min, max); }
float Random::value() { return state().value(); }
Vector2 Random::insideUnitCircle() { return state().insideUnitCircle(); }
Vector3 Random::insideUnitSphere() { return state().insideUnitSphere(); }
Vector3 Random::onUnitSphere() { return state().onUnitSphere(); }

}  // namespace engine
