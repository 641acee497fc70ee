#pragma once
// The game's side of the SDK's callback interface. The SDK calls the interface's "trigger..."
// methods by name from its own threads; each one hands its arguments, unchanged, to the
// EventAgent trigger of the same name, which moves the event to the main thread.
#include <string>

#include "engine/platform/AndroidBridge.h"

namespace com::pelora {

class EventDispatcher : public engine::AndroidJavaProxy {
public:
    static constexpr const char* kInterface = "com.pelora.IAppProxy";

    EventDispatcher() : engine::AndroidJavaProxy(kInterface) {}
    // One callback. An argument of the wrong type is logged and passed on as its type's
    // default, so that a dismissal or a failure still reaches the game; a method outside the
    // interface is logged and ignored.
    engine::JavaValue Invoke(const std::string& method, const engine::JavaArgs& args) override;
};

}  // namespace com::pelora
