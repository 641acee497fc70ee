#pragma once
// Sprites packed into one texture: Resources/<name>.png plus the index Resources/<name>.json:
//   {"sprites": [{"name": "head_knight", "rect": [x, y, w, h],
//                 "pivot": [0.5, 0.5], "border": [left, bottom, right, top]}]}
// rect is in pixels from the top-left of the PNG; pivot and border are optional. A sprite
// entry that is malformed or leaves the texture is logged and left out; the rest still load.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteAtlas : public Asset {
public:
    const std::shared_ptr<const Texture2D>& texture() const { return mTexture; }
    // Null, with an error naming the atlas and the sprite, when it has no such sprite.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    // Null without a message.
    std::shared_ptr<Sprite> FindSprite(const std::string& name) const;
    int spriteCount() const { return static_cast<int>(mOrder.size()); }
    // In index order.
    const std::vector<std::string>& spriteNames() const { return mOrder; }

    // An atlas from its index text and image bytes; null (logged) when either is unusable.
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& path, const std::string& indexText,
                                              const std::string& imageBytes);
    // Teaches the resource system to load atlases by path.
    static void RegisterLoader();

private:
    std::shared_ptr<const Texture2D> mTexture;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> mSprites;
    std::vector<std::string> mOrder;
};

}  // namespace engine
