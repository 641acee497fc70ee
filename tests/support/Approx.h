#pragma once
// Component-wise closeness for vectors, with the failing component named by gtest.
#include "engine/core/Vector.h"
#include "gtest/gtest.h"

namespace zorby_test {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace zorby_test
