/*
 * Switches a tile between its looks by swapping the material and the label text, and keeps two
 * flags that tell which label is showing. The plain looks go through ShowPlain, which lowers both
 * flags, while SetCanUnlock and SetLevelInfo each raise only their own.
 */
#include "game/grid/FormationBgController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "fmt/format.h"

namespace zorby {

void FormationBgController::DeclareFields(engine::FieldTable& t) {
    t.Field("signText", &FormationBgController::signText)
        .Field("mr", &FormationBgController::mr)
        .Field("mat_normal", &FormationBgController::mat_normal)
        .Field("mat_lcok", &FormationBgController::mat_lcok)
        .Field("IsCanUnlock", &FormationBgController::IsCanUnlock)
        .Field("IsShowUnlockLevel", &FormationBgController::IsShowUnlockLevel);
}

void FormationBgController::Start() {
    SetText("", 0.0f);
    IsCanUnlock = false;
    IsShowUnlockLevel = false;
}

void FormationBgController::SetMatNormal() { ShowPlain(mat_normal); }

void FormationBgController::SetMatLock() { ShowPlain(mat_lcok); }

// A size of 0 tells SetText to keep the character size, which does not matter while the text is
// empty.
void FormationBgController::ShowPlain(const std::shared_ptr<engine::Material>& m) {
    SetLook(m);
    SetText("", 0.0f);
    IsCanUnlock = false;
    IsShowUnlockLevel = false;
}

void FormationBgController::SetCanUnlock() {
    SetLook(mat_normal);
    SetText("+", kPlusTextSize);
    IsCanUnlock = true;
}

void FormationBgController::SetLevelInfo(int level) {
    // Level 7 reads "Lv.7".
    SetText(fmt::format("Lv.{0}", level), kLevelTextSize);
    IsShowUnlockLevel = true;
}

void FormationBgController::SetLook(const std::shared_ptr<engine::Material>& m) {
    // Without a renderer only the material is skipped; the callers still update label and flags.
    if (!mr) {
        engine::Log::Warning("FormationBgController '{}' has no renderer for its material", gameObject()->name());
        return;
    }
    mr->set_sharedMaterial(m);
}

void FormationBgController::SetText(const std::string& text, float size) {
    if (!signText) return;  // a tile without a label just shows its material
    signText->text = text;
    // The size changes only along with a visible label.
    if (size > 0.0f) signText->characterSize = size;
}

}  // namespace zorby
