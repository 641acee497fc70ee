#pragma once
// Column-major 4x4 matrix: m[col][row]. Transforms column vectors (M * p).
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    // A view matrix looking along +Z in the camera's frame (left-handed).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    float operator()(int row, int col) const { return m[col][row]; }
    float& operator()(int row, int col) { return m[col][row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;          // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;       // affine part only
    Vector3 MultiplyVector(Vector3 v) const;         // no translation
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

}  // namespace engine
