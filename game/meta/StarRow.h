#pragma once
// The star row of a soldier as the cards and the drag hint show it: levels 1-5 light that many
// small stars in their group; 6, 7 and 8 each have one big star of their own.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace zorby {

struct StarRow {
    static constexpr int kSmallStars = 5;  // levels shown as a row of small stars
    static constexpr int kTopLevel = 8;

    engine::GameObject* smallGroup = nullptr;             // holds the small stars
    const std::vector<engine::Ref<engine::GameObject>>* smallStars = nullptr;
    engine::GameObject* star6 = nullptr;
    engine::GameObject* star7 = nullptr;
    engine::GameObject* star8 = nullptr;

    // Shows `level`; a level above the top leaves the row as it was. Missing parts are skipped.
    void Show(int level) const;
};

}  // namespace zorby
