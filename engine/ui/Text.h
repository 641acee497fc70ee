#pragma once
// A string on a canvas. Rich text tags (<color=#ff0000>, <b>, <i>, <size=30>) stay in `text`
// as written; ParseRichText splits it into styled runs for the front end.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/render/TextAnchor.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A piece of text drawn in one style.
struct TextRun {
    std::string text;
    Color color = Color::white();
    bool bold = false;
    bool italic = false;
    int size = 14;
};

// Tags that do not parse (unknown, unclosed, bad colour) are kept as literal text.
std::vector<TextRun> ParseRichText(const std::string& text, const TextRun& base);

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    static void DeclareFields(FieldTable& t);

    std::string text;
    std::string font;  // font resource name; empty for the front end's default
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The styled pieces to draw (the whole string as one run without rich text).
    std::vector<TextRun> runs() const;
    // The string as a reader sees it, tags removed.
    std::string plainText() const;

    void OnFieldsApplied() override;
};

}  // namespace engine
