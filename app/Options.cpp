/*
 * Turns the command line into an Options value. Most options bind straight to a field of the
 * caller's struct, so a field keeps its default when its option is absent. The three limits go
 * through locals first and are copied over only after a clean parse. The result steers the caller:
 * a number means stop with this exit code, none means run.
 */
#include "app/Options.h"

#include <iostream>

#include "CLI/CLI.hpp"

namespace zorby {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"zorby - a strategy game of runners, formations and battles"};
    bool version = false;
    // -1 marks a limit that was not given; the PositiveNumber checks keep a user's value from
    // colliding with it.
    int frames = -1;
    double seconds = -1;
    int levels = -1;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", o.headless, "No window and no audio device; fixed 1/60 s frames");
    app.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--data-dir", o.dataDir, "Folder for saves, preferences, analytics and logs");
    app.add_option("--content", o.contentDir, "Built content folder (TableData.bin, Resources/, Scenes/)");
    app.add_option("--screenshot", o.screenshot, "Render the last frame to this PNG file and exit");
    app.add_option("--record", o.record, "Record every touch with its frame to FILE");
    app.add_option("--replay", o.replay, "Replay the touches recorded in FILE");
    app.add_flag("--summary", o.summary, "Print one JSON object with the final state on exit");
    app.add_option("--scene", o.scene, "Start in this scene instead of the first one");
    app.add_option("--event-server", o.eventServer,
                   "Base address (http[s]://host[:port]) of the event server for sign-up and analytics");
    CLI::Option* autoplay = app.add_flag(
        "--autoplay", o.autoplay, "A bot plays: runs, buys, merges, fights and collects; one JSON line per finished level on stdout");
    // Without --autoplay this option is a parse error.
    app.add_option("--levels", levels, "With --autoplay: stop after N finished levels (a lost level counts and is played again)")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help lands here too, as an exception with exit code 0; exit prints the help or the
        // error.
        return app.exit(e);
    }
    if (version) {
        std::cout << "zorby " << ZORBY_VERSION << "\n";
        return 0;
    }
    // An absent limit is still -1 here and leaves its optional empty.
    if (frames > 0) o.frames = frames;
    if (seconds > 0) o.seconds = seconds;
    if (levels > 0) o.levels = levels;
    return std::nullopt;
}

}  // namespace zorby
