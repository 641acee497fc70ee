/*
 * Forwards static input calls to the InputSystem of the current engine, looked up anew on each
 * call, so nothing is cached here and a change of engine takes effect at once.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputSystem& Input::system() {
    return Engine::Current().GetService<InputSystem>();
}

int Input::touchCount() {
    return static_cast<int>(system().touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& list = system().touches();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("Input.GetTouch: index {} is out of range ({} touches)", index, list.size());
        return Touch{};
    }
    // Handed out as a copy, so it keeps its values when the list is rebuilt in the next Input
    // phase; the reference from touches() does not.
    return list[index];
}

const std::vector<Touch>& Input::touches() {
    return system().touches();
}
bool Input::multiTouchEnabled() {
    return system().multiTouchEnabled;
}
void Input::set_multiTouchEnabled(bool on) {
    system().multiTouchEnabled = on;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && system().mouseButton();
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && system().mouseButtonDown();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && system().mouseButtonUp();
}

Vector3 Input::mousePosition() {
    Vector2 p = system().mousePosition();
    return {p.x, p.y, 0.0f};
}

}  // namespace engine
