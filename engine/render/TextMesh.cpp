/*
 * Binds the text component's members to the keys that data files use; a member added to TextMesh
 * stays out of those files until it is listed here.
 */
#include "engine/render/TextMesh.h"

#include "engine/assets/Fields.h"

namespace engine {

void TextMesh::DeclareFields(FieldTable& t) {
    t.Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("color", &TextMesh::color)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("richText", &TextMesh::richText);
}

}  // namespace engine
