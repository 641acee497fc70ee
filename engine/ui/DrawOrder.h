#pragma once
// The order graphics draw in, shared by the pointer ray casts and the front end: screen
// overlay canvases above camera and world ones, then the higher sorting layer, then the higher
// sorting order, then the canvas nearer its camera, then hierarchy order (later siblings and
// children on top).
#include <vector>

namespace engine {

class Graphic;

struct DrawKey {
    bool overlay = false;
    int sortingLayer = 0;
    int sortingOrder = 0;
    float canvasDistance = 0.0f;  // from the canvas's camera to its sorting canvas
    std::vector<int> path;        // scene handle, then sibling indices from the root down

    // The key of a graphic that has a canvas.
    static DrawKey Of(const Graphic& g);
};

// Whether `a` draws on top of `b`.
bool DrawsAbove(const DrawKey& a, const DrawKey& b);

}  // namespace engine
