/*
 * Writes the live scenes as indented text and reduces that text to a 64-bit number. DumpState
 * walks scenes, roots and children in the order the engine returns them, so a change of order
 * changes the hash as well. HashState works on the finished text, so whatever the dump omits
 * cannot affect it.
 */
#include "engine/assets/StateHash.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "fmt/format.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

// Rounded so that the last bits of float arithmetic do not count.
std::string Num(float v) {
    // For example, 1.0004 and 1.0 both print as "1.000".
    float r = std::round(v * 1000.0f) / 1000.0f;
    if (r == 0.0f) r = 0.0f;  // no negative zero
    return fmt::format("{:.3f}", r);
}

void DumpObject(const GameObject& g, int depth, std::string& out) {
    const Transform* t = g.transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    // q and -q are the same rotation, so the sign is chosen to make w non-negative.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    out += std::string(depth * 2, ' ') + g.name() + (g.activeSelf() ? "" : " (inactive)") + " tag=" + g.tag() +
           " layer=" + std::to_string(g.layer()) + " p=" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) +
           " r=" + Num(q.x) + "," + Num(q.y) + "," + Num(q.z) + "," + Num(q.w) + " s=" + Num(s.x) + "," + Num(s.y) +
           "," + Num(s.z) + "\n";
    for (auto& c : g.components()) {
        // The transform is already on the object's own line.
        if (c.get() == t || !c->type()) continue;
        nlohmann::json fields = nlohmann::json::object();
        // Values go in as f.write returns them, without passing through Num. The JSON object sorts
        // its keys, so declaration order does not show.
        for (const FieldInfo& f : c->type()->fields) fields[f.name] = f.write(*c);
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        out += std::string(depth * 2 + 2, ' ') + c->type()->name + (b && !b->enabled() ? " (disabled)" : "") + " " +
               fields.dump() + "\n";
    }
    for (Transform* child : t->children()) DumpObject(*child->gameObject(), depth + 1, out);
}

}  // namespace

std::string DumpState(Engine& engine) {
    std::string out;
    for (Scene* s : engine.LiveScenes()) {
        out += "scene " + s->name() + "\n";
        for (GameObject* root : s->GetRootGameObjects()) DumpObject(*root, 1, out);
    }
    return out;
}

uint64_t HashState(Engine& engine) {
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended into the high bits
    // of h.
    for (unsigned char c : DumpState(engine)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace engine
