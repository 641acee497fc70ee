#pragma once
// How a skill's badge looks, chosen from the keywords in its icon name.
#include <string_view>

#include "engine/core/Color.h"

namespace zorby::tools {

enum class SkillSymbol {
    Arrows, Snowflake, Flame, Shield, Waves, Lightning, Spiral, Blade, Rock, Cloud, Skull, Star
};

struct SkillStyle {
    SkillSymbol symbol = SkillSymbol::Star;
    engine::Color main;  // the badge's colour
    bool known = false;  // false: no keyword matched, the generic star
};

// The style for a skill icon name such as "skill_whirlwind_fire". The name is split at '_'
// and matched without case, a plural 's' allowed ("arrows"). The first word that names a
// symbol chooses it; an element word anywhere (frost/ice, fire/flame, poison,
// bone/dead/dark/ritual) colours the badge, otherwise the symbol's own colour does, so a
// fiery whirlwind is an orange spiral.
SkillStyle StyleForSkill(std::string_view name);

}  // namespace zorby::tools
