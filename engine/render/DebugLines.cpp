#include "engine/render/DebugLines.h"

#include <algorithm>

namespace engine {

DebugLines::DebugLines(Engine& engine) : mEngine(engine) {
    // Expired lines go at the start of a frame, so a one-frame line is seen by that frame's draw.
    engine.SubscribePhase(FramePhase::Input, -1000, this);
}

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    Engine& e = Engine::Current();
    e.GetService<DebugLines>().mLines.push_back({start, end, color, e.time().time + std::max(0.0f, duration), depthTest});
}

void DebugLines::OnPhase(FramePhase) {
    double now = mEngine.time().time;
    // Scaled time may stand still (a pause): then a line lives until time moves past it.
    mLines.erase(std::remove_if(mLines.begin(), mLines.end(),
                                [now](const DebugLine& l) { return l.until < now - 1e-9; }),
                 mLines.end());
}

}  // namespace engine
