#pragma once
// Which point of a text block sits on its anchor (text meshes) or in its rectangle (UI texts).

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine
