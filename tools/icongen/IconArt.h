#pragma once
// The pictures of the army icon atlas, each drawn into a 128 x 128 unit square.
#include "tools/icongen/Canvas.h"
#include "tools/icongen/KindStyle.h"

namespace zorby::tools {

// Side of every picture in drawing units (one unit is one pixel at the atlas's size).
inline constexpr float kIconUnits = 128.0f;

// A soldier's face under its kind's helmet, on a disc of the kind's colour ("head_<kind>").
void DrawHead(Canvas& canvas, const KindStyle& style);
// The kind's badge: its symbol (sword, bow, spear, horse, staff, fist...) on a disc
// ("head_kind_<kind>").
void DrawKindBadge(Canvas& canvas, const KindStyle& style);
// A soldier card: the head, the kind badge in a corner and one star per level (the icon itself).
void DrawSoldierIcon(Canvas& canvas, const KindStyle& style, int level);
// The level list's soldier-reward tip: the head in a speech bubble ("tip_<kind>").
void DrawKindTip(Canvas& canvas, const KindStyle& style);
// The level list's reward tips.
void DrawGoldTip(Canvas& canvas);
void DrawBoxTip(Canvas& canvas);
void DrawGridTip(Canvas& canvas);

}  // namespace zorby::tools
