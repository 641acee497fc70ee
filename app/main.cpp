// zorby: the game executable. A window by default; --headless runs the same simulation with
// fixed 1/60 s frames and no devices, for tests, bots and measurements.
#include <filesystem>
#include <iostream>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    zorby::Options options;
    if (auto code = zorby::ParseOptions(argc, argv, options)) return *code;
    try {
        return zorby::Run(options);
    } catch (const std::exception& e) {
        // Last line of defence: bad input must never take the process down silently.
        engine::Log::Error("zorby stopped: {}", e.what());
        return 1;
    }
}
