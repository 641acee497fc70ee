#pragma once
// The flat tile under one formation cell: locked, free, "+" (can be unlocked now) or the level
// at which an unlock comes.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace zorby {

class FormationBgController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FormationBgController";
    static void DeclareFields(engine::FieldTable& t);

    // Text sizes of the two labels; TextMesh sizes in whole font units, so the label size
    // travels as the character size.
    static constexpr float kPlusTextSize = 12.0f;
    static constexpr float kLevelTextSize = 3.5f;

    engine::Ref<engine::TextMesh> signText;       // the label on the tile
    engine::Ref<engine::MeshRenderer> mr;         // the tile's renderer
    std::shared_ptr<engine::Material> mat_normal; // free cell
    std::shared_ptr<engine::Material> mat_lcok;   // locked cell
    bool IsCanUnlock = false;                     // showing "+"
    bool IsShowUnlockLevel = false;               // showing the unlock level

    void Start() override;

    // Free look, no label.
    void SetMatNormal();
    // Locked look, no label.
    void SetMatLock();
    // Free look with "+": the cell can be unlocked now.
    void SetCanUnlock();
    // Shows "Lv.{level}" without touching the material.
    void SetLevelInfo(int level);

private:
    // A material and no label, both flags off.
    void ShowPlain(const std::shared_ptr<engine::Material>& m);
    void SetLook(const std::shared_ptr<engine::Material>& m);
    void SetText(const std::string& text, float size);
};

}  // namespace zorby
