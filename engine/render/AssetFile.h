#pragma once
// Reading the JSON file behind a render asset (materials, meshes).
#include <filesystem>
#include <optional>
#include <string>

#include "nlohmann/json.hpp"

namespace engine {

// The file's JSON object; none, with the error logged under `path`, when it does not parse or
// is not an object.
std::optional<nlohmann::json> ReadAssetObject(const std::string& path, const std::filesystem::path& file,
                                              const char* kind);

}  // namespace engine
