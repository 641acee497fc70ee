/*
 * Writes the save's next level into the label once, at start; a banner without a label does
 * nothing.
 */
#include "game/boot/LevelBanner.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "fmt/format.h"
#include "game/save/SaveManager.h"

namespace brisko {

void LevelBanner::DeclareFields(engine::FieldTable& t) { t.Field("label", &LevelBanner::label); }

void LevelBanner::Start() {
    if (label) label->text = fmt::format("Level {0}", SaveManager::Instance().playerConfig.NextLevel());
}

}  // namespace brisko
