/*
 * Maps layer numbers 0 to 31 to names through one process-wide table, which both lookups and
 * SetLayerName reach through Names(), and builds bit masks on top of the name lookup.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Ground";
        n[9] = "Wall";
        n[10] = "DeathArea";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // free slot.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& name : names) {
        int l = NameToLayer(name);
        // Unknown names add no bit. "UI" and "Ground" give 1 << 5 | 1 << 8 = 32 + 256 = 288.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer {} is out of range 0..31", layer);
        return;
    }
    Names()[layer] = name;
}

}  // namespace engine
