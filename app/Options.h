#pragma once
// Command-line options of the zorby executable.
#include <cstdint>
#include <optional>
#include <string>

namespace zorby {

struct Options {
    bool headless = false;
    std::optional<int> frames;       // stop after this many frames
    std::optional<double> seconds;   // stop after this much game time (real time in a window)
    uint32_t seed = 1;
    std::string dataDir;             // saves, preferences, logs; empty = the per-user folder
    std::string contentDir;          // built content (streaming assets)
    std::string screenshot;          // render the last frame to this PNG and exit
    std::string record;              // write every touch with its frame here
    std::string replay;              // feed the touches of a recording
    bool summary = false;            // one JSON object on stdout at exit
    std::string scene;               // first scene (default: the splash, or the sample scene)
    std::string eventServer;         // base address of the maker's event server (none: nothing is sent)
    bool autoplay = false;           // the bot plays through the touch screen
    std::optional<int> levels;       // stop after this many finished levels
};

// Parses argv; returns an exit code to stop with (0 for --version/--help) or none to run.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace zorby
