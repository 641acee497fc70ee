#pragma once
// Builds objects from the object specs of prefab and scene files, and copies object trees.
#include <string>
#include <vector>

#include "nlohmann/json_fwd.hpp"

namespace engine {

class GameObject;
class Scene;
class Transform;

// Resolves "base" (variants) and "prefab" (instances in scenes) into one spec, recursively.
nlohmann::json ExpandSpec(const nlohmann::json& spec, const std::string& file, int depth = 0);
// A template tree in `container`; null (logged) for a spec that is not an object.
GameObject* BuildPrefab(const nlohmann::json& spec, Scene& container, const std::string& file,
                        const std::string& rootName);
// The roots of a scene file (an array of object specs) under `parent` (null: scene roots).
std::vector<GameObject*> BuildObjects(const nlohmann::json& roots, Scene& scene, Transform* parent,
                                      const std::string& file);
// A copy of `original` and its descendants, fields copied and inner references remapped.
GameObject* CloneTree(const GameObject& original, Scene& scene, Transform* parent);

}  // namespace engine
