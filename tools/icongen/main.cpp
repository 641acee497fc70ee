// icongen --icons icons.txt [--table KnightArmyDefine.csv] [--skills ArmySkillDefine.csv]
//         --out <content folder>
#include "engine/core/Log.h"
#include "tools/common/ToolIo.h"
#include "tools/icongen/IconGen.h"

int main(int argc, char** argv) {
    const zorby::tools::ToolArgs args = zorby::tools::ParseArgs(argc, argv);
    // Filled by position, so the order here must follow the fields of IconGenInputs.
    zorby::tools::IconGenInputs inputs{args.Get("icons"), args.Get("table"),
                                         args.Get("skills")};
    const std::string out = args.Get("out");
    // Only the icon list and the output folder are required; an empty table or skills path passes
    // this check and goes on to RunIconGen, whose result becomes the exit code.
    if (!args.ok || inputs.iconList.empty() || out.empty()) {
        engine::Log::Error(
            "usage: icongen --icons <icon list> [--table <soldier table .csv>] [--skills <skill "
            "table .csv>] --out <content folder>");
        return 2;
    }
    return zorby::tools::RunIconGen(inputs, out);
}
