#pragma once
// One raw pointer event as the front end, a test or a bot feeds it. Recorded with the frame
// that consumed it, so a run can be replayed by feeding the same events before the same frames.
#include <optional>
#include <string>

#include "engine/core/Vector.h"
#include "nlohmann/json_fwd.hpp"

namespace engine {

struct InputEvent {
    enum class Kind {
        Down,    // finger is down at position (a finger already down moves there)
        Up,      // finger was lifted (position unused)
        Cancel,  // the platform took the finger away (focus lost); no click follows
        Hover,   // the mouse moved without a button held (position only, no touch)
    };
    int frame = 0;  // frame that consumed it; ignored when feeding
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vector2 position;

    // {"frame": 12, "kind": "down", "finger": 0, "x": 100, "y": 200}
    nlohmann::json ToJson() const;
    // None (logged) for a record that is not of that shape.
    static std::optional<InputEvent> FromJson(const nlohmann::json& j);
};

const char* ToString(InputEvent::Kind kind);

}  // namespace engine
