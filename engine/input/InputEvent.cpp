/*
 * Turns pointer events into JSON records and back, so that recorded input can be stored and fed
 * again. Both directions take the kind's text from ToString(), which keeps writer and reader in
 * step. Reading is strict about types but lenient about gaps: only the kind is required.
 */
#include "engine/input/InputEvent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {
// FromJson() recognises just the kinds listed here, so a new kind needs an entry as well as a case
// in ToString().
constexpr InputEvent::Kind kKinds[] = {InputEvent::Kind::Down, InputEvent::Kind::Up,
                                       InputEvent::Kind::Cancel, InputEvent::Kind::Hover};
}

const char* ToString(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::Down:
            return "down";
        case InputEvent::Kind::Up:
            return "up";
        case InputEvent::Kind::Cancel:
            return "cancel";
        case InputEvent::Kind::Hover:
            return "hover";
    }
    return "?";
}

nlohmann::json InputEvent::ToJson() const {
    return {{"frame", frame},
            {"kind", ToString(kind)},
            {"finger", fingerId},
            {"x", position.x},
            {"y", position.y}};
}

std::optional<InputEvent> InputEvent::FromJson(const nlohmann::json& j) {
    auto bad = [&](const char* why) {
        Log::Error("input record {} ignored: {}", j.dump(), why);
        return std::nullopt;
    };
    if (!j.is_object()) return bad("not an object");
    InputEvent e;
    if (!j.contains("kind") || !j["kind"].is_string()) return bad("no \"kind\"");
    bool known = false;
    for (Kind k : kKinds)
        if (j["kind"].get<std::string>() == ToString(k)) {
            e.kind = k;
            known = true;
        }
    if (!known) return bad("unknown kind");
    // A missing field keeps its default, so {"kind": "up"} reads as frame 0, finger 0 at the
    // default position.
    if (j.contains("frame")) {
        if (!j["frame"].is_number_integer()) return bad("\"frame\" is not an integer");
        e.frame = j["frame"].get<int>();
    }
    if (j.contains("finger")) {
        if (!j["finger"].is_number_integer()) return bad("\"finger\" is not an integer");
        e.fingerId = j["finger"].get<int>();
    }
    for (const char* axis : {"x", "y"}) {
        if (!j.contains(axis)) continue;
        if (!j[axis].is_number()) return bad("a coordinate is not a number");
        float v = j[axis].get<float>();
        // Tested after narrowing to float: 1e300 is finite as a double but not as a float.
        if (!std::isfinite(v)) return bad("a coordinate is not finite");
        (axis[0] == 'x' ? e.position.x : e.position.y) = v;
    }
    return e;
}

}  // namespace engine
