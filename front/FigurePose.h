#pragma once
// The front end draws a figure's meshes as they are: its vertex clips are names and timings
// without baked frames. So that a crowd reads as running, striking and cheering, the whole
// figure is posed from the kind of clip playing and how far through it is.
#include <string>

#include "engine/core/Matrix4x4.h"

namespace front {

// The pose in the figure's own space for clip `clip` at `phase` (any real number; one cycle
// per unit): a bob for running, a forward swing for attacks and skills, a hop for victory,
// rest for everything else (idle included).
engine::Matrix4x4 FigurePose(const std::string& clip, float phase);

}  // namespace front
