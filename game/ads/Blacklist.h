#pragma once
// Devices on which the game keeps its ads off.
#include <string>

namespace com::pelora {

class Blacklist {
public:
    // The device codes (upper case) that get no ads.
    static constexpr const char* kDevices[] = {
        "U500",     "7305X",    "MMH61M",  "P731F30",        "FIJI",         "BALI",   "P731F50",
        "HWDRA-MG", "HWMRD-M1", "P932F50", "KING_KONG_7_4G", "HWCRO-U6580M", "NAMATH", "HULK_7_KIDS_WIFI",
    };

    // True when this device's code is on the list.
    static bool Has();
    // This device's code ("DEVICE" of android.os.Build), upper-cased and read once.
    static const std::string& device();

private:
    static std::string _device;
    static bool sRead;
};

}  // namespace com::pelora
