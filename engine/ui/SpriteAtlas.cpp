/*
 * Builds a sprite atlas from a JSON index and an image, and turns sprite fields in files into
 * shared sprites. The registered loader reads the .json and the .png of the same resource path and
 * hands both to Parse, which decodes the image first because each entry's rectangle is checked
 * against its size. A problem with the index or image as a whole gives null, while a bad entry
 * costs only that sprite. Reading a sprite field splits its path, loads the atlas through
 * Resources and looks the name up.
 */
#include "engine/ui/SpriteAtlas.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {

// Reads `n` finite numbers; false when the value is not such a list.
bool Numbers(const nlohmann::json& j, float* out, size_t n) {
    // The length must match exactly, so [1, 2, 3] fails where four numbers are wanted. On failure
    // out may already hold the leading values, so callers must not use it.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // A value such as 1e39 is valid JSON but becomes infinity as a float, and pivot and border
        // have no range check that would catch it.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// One index entry; null (logged) when it cannot be used.
std::shared_ptr<Sprite> ReadSprite(const std::string& path, size_t index, const nlohmann::json& e,
                                   const std::shared_ptr<const Texture2D>& tex) {
    auto bad = [&](const std::string& why) {
        Log::Error("sprite atlas '{}': sprite #{} {}; left out", path, index, why);
        return std::shared_ptr<Sprite>();
    };
    if (!e.is_object()) return bad("is not an object");
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        return bad("has no name");
    auto s = std::make_shared<Sprite>();
    s->name = e["name"].get<std::string>();
    s->atlasPath = path;
    s->texture = tex;
    // The rectangle as "rect": [x, y, w, h] or as the generator writes it, "x", "y", "w", "h".
    float r[4];
    // The separate form counts only when all four keys are present; if rect is there as well, rect
    // wins.
    bool separate = e.contains("x") && e.contains("y") && e.contains("w") && e.contains("h");
    if (separate && !e.contains("rect")) {
        nlohmann::json rect = {e["x"], e["y"], e["w"], e["h"]};
        if (!Numbers(rect, r, 4)) return bad("('" + s->name + "') x, y, w, h are not numbers");
    } else if (!e.contains("rect") || !Numbers(e["rect"], r, 4)) {
        return bad("('" + s->name + "') needs \"rect\": [x, y, w, h] or \"x\", \"y\", \"w\", \"h\"");
    }
    s->rect = {r[0], r[1], r[2], r[3]};
    // Touching the far edge is allowed: in a texture 64 pixels wide, x 48 with w 16 ends at 64 and
    // passes, while w 17 ends at 65 and is refused. Empty rectangles are refused too.
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > tex->width ||
        r[1] + r[3] > tex->height)
        return bad("('" + s->name + "') rect lies outside the " + std::to_string(tex->width) +
                   " x " + std::to_string(tex->height) + " texture");
    // Without this key the pivot keeps the centre default from Sprite; a key that is present but
    // malformed rejects the whole entry, as with border.
    if (e.contains("pivot")) {
        float p[2];
        if (!Numbers(e["pivot"], p, 2)) return bad("('" + s->name + "') pivot is not two numbers");
        s->pivot = {p[0], p[1]};
    }
    if (e.contains("border")) {
        float b[4];
        if (!Numbers(e["border"], b, 4))
            return bad("('" + s->name + "') border is not four numbers");
        s->border = {b[0], b[1], b[2], b[3]};
    }
    return s;
}

}  // namespace

std::shared_ptr<Sprite> SpriteAtlas::FindSprite(const std::string& name) const {
    auto it = mSprites.find(name);
    return it == mSprites.end() ? nullptr : it->second;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto s = FindSprite(name);
    if (!s) Log::Error("sprite atlas '{}' has no sprite '{}'", path(), name);
    return s;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& path,
                                                const std::string& indexText,
                                                const std::string& imageBytes) {
    nlohmann::json index;
    try {
        index = nlohmann::json::parse(indexText);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("sprite atlas '{}': the index is not valid JSON: {}", path, e.what());
        return nullptr;
    }
    if (!index.is_object() || !index.contains("sprites") || !index["sprites"].is_array()) {
        Log::Error("sprite atlas '{}': the index needs a \"sprites\" list", path);
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>();
    tex->name = path;
    std::string error;
    if (!DecodeImage(imageBytes, *tex, error)) {
        Log::Error("sprite atlas '{}': the texture does not decode: {}", path, error);
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->set_path(path);
    atlas->mTexture = tex;
    const auto& list = index["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        // Each sprite shares ownership of the texture, so the pixels outlive the atlas while a
        // sprite is still held.
        auto s = ReadSprite(path, i, list[i], tex);
        if (!s) continue;
        // Checked before the name goes into mOrder, so the list and the map hold the same names
        // and spriteCount() matches what can be found. The name is pushed before the emplace
        // because that moves s away.
        if (atlas->mSprites.count(s->name)) {
            Log::Error("sprite atlas '{}': sprite '{}' is listed twice; the first one is kept",
                       path, s->name);
            continue;
        }
        atlas->mOrder.push_back(s->name);
        atlas->mSprites.emplace(s->name, std::move(s));
    }
    return atlas;
}

void SpriteAtlas::RegisterLoader() {
    ResourceSystem::RegisterLoader(
        typeid(SpriteAtlas), {".json"},
        [](ResourceSystem& rs, const std::string& path,
           const std::filesystem::path& file) -> std::shared_ptr<Asset> {
            std::string indexText, imageBytes;
            if (!ReadWholeFile(file, indexText)) {
                Log::Error("sprite atlas '{}': cannot read {}", path, file.string());
                return nullptr;
            }
            // The texture is looked up like any resource, so it cannot lead outside the folder.
            auto image = rs.Resolve(path, {".png"});
            if (!image || !ReadWholeFile(*image, imageBytes)) {
                Log::Error("sprite atlas '{}': its texture {}.png is missing", path, path);
                return nullptr;
            }
            return Parse(path, indexText, imageBytes);
        });
}

// ---- sprite fields ----

bool SplitSpritePath(const std::string& path, std::string& atlas, std::string& sprite) {
    // "UI/Common/btn_green" gives the atlas UI/Common and the sprite btn_green. A slash at
    // position 0 would leave the atlas empty, one at the end the sprite; in those cases the
    // outputs are not written.
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return false;
    atlas = path.substr(0, slash);
    sprite = path.substr(slash + 1);
    return true;
}

// What s holds after an error depends on the error: a malformed value or a missing atlas leaves
// the previous sprite in place, while an unknown sprite name has already replaced it with null.
void FieldCodec<std::shared_ptr<Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<Sprite>& s,
                                               LoadContext& ctx) {
    if (j.is_null()) {
        s.reset();
        return;
    }
    std::string atlasPath, name;
    if (!j.is_string() || !SplitSpritePath(j.get<std::string>(), atlasPath, name)) {
        ctx.Error("a sprite is written \"<atlas>/<sprite>\", got " + j.dump());
        return;
    }
    auto atlas = Resources::Load<SpriteAtlas>(atlasPath);
    if (!atlas) {
        ctx.Error("missing sprite atlas '" + atlasPath + "'");
        return;
    }
    s = atlas->FindSprite(name);
    if (!s) ctx.Error("sprite atlas '" + atlasPath + "' has no sprite '" + name + "'");
}

nlohmann::json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& s) {
    // Becomes JSON null, which Read turns back into an empty pointer.
    if (!s) return nullptr;
    return s->path();
}

}  // namespace engine
