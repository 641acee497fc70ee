// soundgen --clips clips.json --out <content folder>
#include "engine/core/Log.h"
#include "tools/common/ToolIo.h"
#include "tools/soundgen/SoundGen.h"

// Exits with 2 on a bad or incomplete command line and otherwise with RunSoundGen's 0 or 1, so a
// calling script can tell misuse from failed clips.
int main(int argc, char** argv) {
    const zorby::tools::ToolArgs args = zorby::tools::ParseArgs(argc, argv);
    const std::string clips = args.Get("clips"), out = args.Get("out");
    if (!args.ok || clips.empty() || out.empty()) {
        engine::Log::Error("usage: soundgen --clips <clip list .json> --out <content folder>");
        return 2;
    }
    return zorby::tools::RunSoundGen(clips, out);
}
