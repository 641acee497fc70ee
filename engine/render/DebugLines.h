#pragma once
// Lines drawn for debugging: kept for their duration (at least one frame) and drawn on top
// of the scene by the front end.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Vector.h"

namespace engine {

struct DebugLine {
    Vector3 start, end;
    Color color = Color::white();
    double until = 0.0;      // game time it disappears after
    bool depthTest = true;
};

class DebugLines : public EngineService {
public:
    explicit DebugLines(Engine& engine);
    // A line for `duration` seconds of game time (0: this frame only).
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0.0f,
                         bool depthTest = true);
    const std::vector<DebugLine>& lines() const { return mLines; }
    void OnPhase(FramePhase phase) override;

private:
    Engine& mEngine;
    std::vector<DebugLine> mLines;
};

}  // namespace engine
