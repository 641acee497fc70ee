/*
 * Turns a level into on and off states for the star objects.
 */
#include "game/meta/StarRow.h"

namespace zorby {

namespace {
void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Level 3 lights indices 0 to 2; level 6 hides the group and shows star6; level 0 shows the group
// with no star lit.
void StarRow::Show(int level) const {
    if (level > kTopLevel) return;
    const bool small = level <= kSmallStars;
    SetShown(smallGroup, small);
    if (smallStars)
        for (size_t i = 0; i < smallStars->size(); ++i)
            SetShown((*smallStars)[i].get(), small && static_cast<int>(i) < level);
    SetShown(star6, level == 6);
    SetShown(star7, level == 7);
    SetShown(star8, level == 8);
}

}  // namespace zorby
