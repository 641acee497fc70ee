#pragma once
// Named layers 0-31 and the bit masks built from them.
#include <initializer_list>
#include <string>

namespace engine {

struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int Default = 0;
    static constexpr int UI = 5;
    static constexpr int Ground = 8;
    static constexpr int Wall = 9;
    static constexpr int DeathArea = 10;
    static constexpr int kAll = ~0;

    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string> names);
    // Gives a free layer slot a name (for tests and content).
    static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
