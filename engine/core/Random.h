#pragma once
// Seedable random numbers (xorshift128), one stream per engine.
#include <cstdint>

#include "engine/core/Vector.h"

namespace engine {

class RandomState {
public:
    explicit RandomState(uint32_t seed = 1) { InitState(seed); }
    void InitState(uint32_t seed);
    uint32_t NextU32();
    // [min, max) for ints; returns min when max <= min.
    int Range(int min, int max);
    // [min, max] for floats.
    float Range(float min, float max);
    float value();  // [0, 1]
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    uint32_t s[4];
};

struct Random {
    static void InitState(uint32_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static RandomState& state();
};

}  // namespace engine
