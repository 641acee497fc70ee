/*
 * Splits a string with rich text tags into runs of one style each, and declares the fields of the
 * Text component. runs() turns the component's colour, size and style into a base run and passes
 * it to ParseRichText, which keeps a stack of styles and starts a new run where a recognised tag
 * opens or closes. Nothing is cached: each call parses the current text again, and plainText()
 * joins the same runs.
 */
#include "engine/ui/Text.h"

#include <cctype>
#include <cstdlib>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

bool ParseHexColor(const std::string& v, Color& out) {
    if (v.empty() || v[0] != '#') return false;
    std::string hex = v.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // strtoul would accept a sign or stop early at a bad character, so the digits are checked
    // first. The cast matters because isxdigit is undefined for negative char values.
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    unsigned long n = std::strtoul(hex.c_str(), nullptr, 16);
    // Six digits get an opaque alpha so that both forms share one layout: #ff0000 becomes
    // 0xFF0000FF, that is red 1, green 0, blue 0, alpha 1.
    if (hex.size() == 6) n = (n << 8) | 0xFF;
    out = Color(((n >> 24) & 0xFF) / 255.0f, ((n >> 16) & 0xFF) / 255.0f,
                ((n >> 8) & 0xFF) / 255.0f, (n & 0xFF) / 255.0f);
    return true;
}

bool ParseColorValue(std::string v, Color& out) {
    // Strips one pair of matching quotes; the size check keeps a lone quote from counting as its
    // own pair. The names below are matched in exact case.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (ParseHexColor(v, out)) return true;
    static const std::pair<const char*, Color> kNames[] = {
        {"white", Color::white()},    {"black", Color::black()},     {"red", Color::red()},
        {"green", Color(0, 0.5f, 0)}, {"blue", Color::blue()},       {"yellow", Color(1, 1, 0)},
        {"grey", Color::gray()},      {"gray", Color::gray()},       {"cyan", Color(0, 1, 1)},
        {"magenta", Color(1, 0, 1)},  {"orange", Color(1, 0.65f, 0)}};
    for (auto& [name, c] : kNames)
        if (v == name) {
            out = c;
            return true;
        }
    return false;
}

struct Tag {
    std::string name;  // "color", "/color", "b", ...
    std::string value;
    size_t length = 0;
};

// The tag starting at text[pos] == '<', or an empty name when there is none.
Tag ReadTag(const std::string& text, size_t pos) {
    // For a size=30 tag the name is size, the value 30 and the length 9, both brackets included.
    // With no closing bracket the name stays empty and the length 0.
    Tag tag;
    size_t close = text.find('>', pos);
    if (close == std::string::npos) return tag;
    std::string inner = text.substr(pos + 1, close - pos - 1);
    auto eq = inner.find('=');
    tag.name = inner.substr(0, eq);
    if (eq != std::string::npos) tag.value = inner.substr(eq + 1);
    tag.length = close - pos + 1;
    return tag;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, const TextRun& base) {
    std::vector<TextRun> runs;
    // The back of the stack is the style in force. The base at the bottom is never popped, because
    // open is one entry shorter and a closing tag needs a match in it.
    std::vector<TextRun> stack{base};
    std::vector<std::string> open;  // tag names matching stack[1..]
    TextRun cur = base;
    auto flush = [&] {
        if (!cur.text.empty()) runs.push_back(cur);
        cur = stack.back();
        cur.text.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            Tag tag = ReadTag(text, i);
            bool closing = !tag.name.empty() && tag.name[0] == '/';
            std::string name = closing ? tag.name.substr(1) : tag.name;
            bool handled = false;
            // Only the innermost open tag can be closed. With tags in the order b, i, /b, /i, the
            // /b does not match i, so it stays in the text and bold lasts to the end.
            if (closing && tag.value.empty() && !open.empty() && open.back() == name) {
                flush();
                stack.pop_back();
                open.pop_back();
                // flush() has reset cur to the style being closed, so the outer style is taken
                // again after the pop.
                cur = stack.back();
                handled = true;
            } else if (!closing && !name.empty()) {
                TextRun next = stack.back();
                next.text.clear();
                bool ok = true;
                if (name == "b" && tag.value.empty())
                    next.bold = true;
                else if (name == "i" && tag.value.empty())
                    next.italic = true;
                else if (name == "color")
                    ok = ParseColorValue(tag.value, next.color);
                else if (name == "size") {
                    char* end = nullptr;
                    long s = std::strtol(tag.value.c_str(), &end, 10);
                    // The whole value must be a number from 1 to 9999: 30px stops at the p and is
                    // refused, and strtol caps an overflowing number far above the limit.
                    ok = !tag.value.empty() && end && *end == '\0' && s > 0 && s < 10000;
                    if (ok) next.size = static_cast<int>(s);
                } else
                    ok = false;
                // An opening tag without its closing tag is shown as written.
                ok = ok && text.find("</" + name + ">", i + tag.length) != std::string::npos;
                if (ok) {
                    flush();
                    stack.push_back(next);
                    open.push_back(name);
                    cur = next;
                    handled = true;
                }
            }
            if (handled) {
                i += tag.length;
                continue;
            }
        }
        // A bracket that starts no usable tag is copied as a single character and the scan resumes
        // right after it, so a real tag further on is still found.
        cur.text += text[i++];
    }
    flush();
    return runs;
}

void Text::DeclareFields(FieldTable& t) {
    EnumNames<TextAnchor>::Set({{"UpperLeft", TextAnchor::UpperLeft},
                                {"UpperCenter", TextAnchor::UpperCenter},
                                {"UpperRight", TextAnchor::UpperRight},
                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                {"MiddleRight", TextAnchor::MiddleRight},
                                {"LowerLeft", TextAnchor::LowerLeft},
                                {"LowerCenter", TextAnchor::LowerCenter},
                                {"LowerRight", TextAnchor::LowerRight}});
    EnumNames<FontStyle>::Set({{"Normal", FontStyle::Normal},
                               {"Bold", FontStyle::Bold},
                               {"Italic", FontStyle::Italic},
                               {"BoldAndItalic", FontStyle::BoldAndItalic}});
    EnumNames<HorizontalWrapMode>::Set(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    EnumNames<VerticalWrapMode>::Set(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    Graphic::DeclareFields(t);
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow);
}

void Text::OnFieldsApplied() {
    // The fallback equals the member's default. runs() copies fontSize as it is, so a value set
    // after this hook is not corrected.
    if (fontSize <= 0) {
        Log::Warning("Text on '{}': font size {} is not above 0; using 14", gameObject()->name(),
                     fontSize);
        fontSize = 14;
    }
}

std::vector<TextRun> Text::runs() const {
    TextRun base;
    base.color = color;
    base.size = fontSize;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    // An empty string gives one empty run here but no runs at all from ParseRichText, so callers
    // cannot count on a first element.
    if (!supportRichText) {
        base.text = text;
        return {base};
    }
    return ParseRichText(text, base);
}

std::string Text::plainText() const {
    std::string out;
    // Tags that were not recognised are part of the run text and so remain in the result.
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

}  // namespace engine
