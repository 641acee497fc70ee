#pragma once
// A named piece of an atlas texture. In prefab and scene files a sprite field is written as
// "<atlas path>/<sprite name>" — "ArmyIconAtlas/head_knight", "UI/Common/btn_green" — split at
// the last slash; null clears it.
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Vector.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class Sprite {
public:
    std::string name;
    std::string atlasPath;  // resource path of the atlas it belongs to
    // Pixels in the atlas texture: x from the left, y from the top (as Texture2D rows).
    Rect rect;
    // Normalised point inside rect the sprite is placed by; (0, 0) is its bottom-left.
    Vector2 pivot{0.5f, 0.5f};
    // Left, bottom, right, top edges in pixels that a sliced image keeps unscaled.
    Vector4 border;
    std::shared_ptr<const Texture2D> texture;

    // The form files use.
    std::string path() const { return atlasPath + "/" + name; }
};

// Splits "atlas/path/name" at the last slash; false when either part would be empty.
bool SplitSpritePath(const std::string& path, std::string& atlas, std::string& sprite);

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Sprite>& s, LoadContext& ctx);
    static void Copy(const std::shared_ptr<Sprite>& src, std::shared_ptr<Sprite>& dst,
                     CloneContext&) {
        dst = src;
    }
    static nlohmann::json Write(const std::shared_ptr<Sprite>& s);
};

}  // namespace engine
