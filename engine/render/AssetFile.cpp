/*
 * Parses a JSON asset file and passes on only an object, so callers can look up keys without
 * checking the root type.
 */
#include "engine/render/AssetFile.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {

std::optional<nlohmann::json> ReadAssetObject(const std::string& path, const std::filesystem::path& file,
                                              const char* kind) {
    nlohmann::json spec;
    try {
        std::ifstream in(file);
        // A file that cannot be opened reads as empty input, which fails to parse and ends in the
        // catch below.
        spec = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("{}: not valid JSON: {}", path, e.what());
        return std::nullopt;
    }
    if (!spec.is_object()) {
        Log::Error("{}: a {} file must be a JSON object", path, kind);
        return std::nullopt;
    }
    return spec;
}

}  // namespace engine
