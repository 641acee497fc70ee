/*
 * Reads the device code once, keeps it in static storage, and matches it against the fixed list.
 */
#include "game/ads/Blacklist.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/platform/AndroidBridge.h"

namespace com::pelora {

std::string Blacklist::_device;
bool Blacklist::sRead = false;

const std::string& Blacklist::device() {
    if (!sRead) {
        // Guards the hook alone: the code is read again after each reset, but the hook is added
        // once per process.
        static std::once_flag once;
        // Each engine run (each test) may pretend to be another device.
        std::call_once(once, [] {
            engine::Engine::AddResetHook([] {
                sRead = false;
                _device.clear();
            });
        });
        _device = engine::AndroidJavaClass("android.os.Build").GetStatic<std::string>("DEVICE");
        // toupper is undefined for negative values, hence the unsigned char parameter.
        std::transform(_device.begin(), _device.end(), _device.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        sRead = true;
    }
    return _device;
}

bool Blacklist::Has() {
    const std::string& code = device();
    // Compares whole strings, so a longer code that merely starts with a listed one does not
    // match.
    return std::any_of(std::begin(kDevices), std::end(kDevices), [&](const char* d) { return code == d; });
}

}  // namespace com::pelora
