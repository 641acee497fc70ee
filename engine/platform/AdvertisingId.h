#pragma once
// The platform's advertising identifier. Off Android it is a random id made once per install
// and kept in the preferences, with tracking off (the user limits ad tracking), so the game
// takes the path of a device that does not allow it.
#include <functional>
#include <string>

namespace engine {

class AdvertisingId {
public:
    // Receives the id, whether tracking is allowed, and an error text (empty when none).
    using Callback = std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
    // The preference key that keeps the id of this install.
    static constexpr const char* kPrefsKey = "engine.advertisingId";

    // Asks for the id; the answer comes on the main thread in a later frame (start of the
    // frame, before Update). False, and no answer, when no engine runs.
    static bool RequestAsync(Callback callback);
    // What the requests report as tracking permission; off unless a test or tool turns it on.
    static void SetTrackingEnabled(bool enabled);
};

}  // namespace engine
