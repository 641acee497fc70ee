#pragma once
// Bake and crowd settings. The defaults suit soldier-sized units (about 1 m wide, 2 m tall)
// on battle fields some tens of metres across; change them before a bake to take effect.
#include "engine/core/Vector.h"

namespace engine {

struct NavMeshSettings {
    // ---- bake (voxelisation of the Ground boxes) ----
    float cellSize = 0.2f;                 // horizontal voxel size, m; finer = closer to the box edges, slower bake
    float cellHeight = 0.1f;               // vertical voxel size, m; must resolve agentMaxClimb
    float agentRadius = 0.5f;              // walkable area keeps this far from the ground's edges, m
    float agentHeight = 2.0f;              // head room an agent needs, m
    float agentMaxClimb = 0.4f;            // tallest step between boxes an agent walks up, m
    float agentMaxSlope = 45.0f;           // steepest walkable surface, degrees
    float maxEdgeLength = 12.0f;           // longest polygon border edge, m (0 = unlimited)
    float maxSimplificationError = 1.3f;   // how far simplified borders may stray, in cells
    int minRegionCells = 64;               // islands smaller than this many cells are dropped
    int mergeRegionCells = 400;            // regions smaller than this merge into neighbours
    float detailSampleDistance = 1.2f;     // height detail sampling step, m (0 = polygon heights only)
    float detailSampleMaxError = 0.1f;     // height detail tolerance, m

    // ---- crowd and queries ----
    // Agents the crowd moves at once; more stand still with a warning. Two full armies with
    // their summons come to several hundred, and an unused place costs only its memory.
    int maxAgents = 1024;
    float maxAgentRadius = 2.0f;           // largest agent radius the crowd's neighbour grid is tuned for, m
    Vector3 sampleExtents{2.0f, 4.0f, 2.0f};  // half size of the box searched for the nearest mesh point
};

}  // namespace engine
