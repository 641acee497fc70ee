#pragma once
// The skill pictures of the army icon atlas.
#include "tools/icongen/Canvas.h"
#include "tools/icongen/SkillStyle.h"

namespace zorby::tools {

// A round badge in the skill's colour with its symbol, drawn into the 128 x 128 unit square;
// the symbol is large and outlined so that it still reads at half size.
void DrawSkillBadge(Canvas& canvas, const SkillStyle& style);

}  // namespace zorby::tools
