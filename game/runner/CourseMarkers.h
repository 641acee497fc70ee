#pragma once
// Course objects that only carry numbers for the soldiers that touch them: a jump over a
// gap, a jump up onto a higher level, a drop back to the ground, and the marker of a bridge
// on top of the course.
#include "engine/core/Component.h"

namespace engine {
class FieldTable;
}

namespace zorby {

// "Jump": up to jumpHeigh and down again over jumpTime; the camera follows after cameraDelayTime.
class JumpTrigerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "JumpTrigerController";
    static void DeclareFields(engine::FieldTable& t);
    float jumpHeigh = 0.0f;
    float jumpTime = 0.0f;
    float cameraDelayTime = 0.0f;
};

// "JumpUp": up to jumpHeigh over jumpUpTime, then onto the ground below over jumpUpBackTime.
class JumpUpController : public engine::Component {
public:
    static constexpr const char* kTypeName = "JumpUpController";
    static void DeclareFields(engine::FieldTable& t);
    float jumpHeigh = 0.0f;
    float jumpUpTime = 0.0f;
    float jumpUpBackTime = 0.0f;
    float cameraDelayTime = 0.0f;
};

// "FallDown": back to height 0 over landTime.
class FallDownController : public engine::Component {
public:
    static constexpr const char* kTypeName = "FallDownController";
    static void DeclareFields(engine::FieldTable& t);
    float landTime = 0.0f;
    float cameraDelayTime = 0.0f;
};

// Marks a bridge over the course; nothing reacts to it.
class TopBrigeContriller : public engine::Component {
public:
    static constexpr const char* kTypeName = "TopBrigeContriller";
};

}  // namespace zorby
