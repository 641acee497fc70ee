#pragma once
// Text shown in the world (labels on tiles, gates and crowds) as data for the front end.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class FieldTable;

// How lines line up inside the block.
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    static constexpr const char* kTypeName = "TextMesh";
    static void DeclareFields(FieldTable& t);

    std::string text;
    std::string font;            // font resource name; empty for the front end's default
    int fontSize = 0;            // 0: the font's own size
    float characterSize = 1.0f;  // world units per font unit
    float lineSpacing = 1.0f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    bool richText = true;
};

}  // namespace engine
