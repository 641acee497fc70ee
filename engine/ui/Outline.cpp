/*
 * Registers the outline's colour, offset and alpha switch as named fields; no drawing happens
 * here.
 */
#include "engine/ui/Outline.h"

#include "engine/assets/Fields.h"

namespace engine {

void Outline::DeclareFields(FieldTable& t) {
    t.Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace engine
