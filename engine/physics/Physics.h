#pragma once
// Ray casts against the colliders of the current engine. Game code calls these statics; they
// forward to the engine's PhysicsWorld.
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct Ray;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // follow Physics::queriesHitTriggers() (on by default)
    Ignore,     // solid colliders only
    Collide,    // triggers too
};

// One ray hit. The collider is held weakly, so a stored hit reads null once it is destroyed.
struct RaycastHit {
    Vector3 point;        // world-space point on the surface
    Vector3 normal;       // world-space surface normal, unit length
    float distance = 0;   // from the ray origin to the point
    Ref<Collider> collider;

    Transform* transform() const;
    GameObject* gameObject() const;
    // The rigid body on the collider's object or an ancestor, if any.
    Rigidbody* rigidbody() const;
};

class Physics {
public:
    static constexpr int DefaultRaycastLayers = LayerMask::kAll;

    // Nearest hit along the ray; a direction of any length works, zero length hits nothing.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider the ray crosses, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether UseGlobal queries report triggers; per engine, true unless changed.
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);

    // Pushes the colliders that moved or changed since the last push to the collision world now
    // (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
