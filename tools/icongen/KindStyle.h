#pragma once
// How each soldier kind looks in the atlas: its colour, helmet and badge symbol.
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace zorby::tools {

enum class Helmet { Knight, Hood, Kettle, Crested, Wizard, Horned, Goggles, Plain };
enum class Symbol { Sword, Bow, Spear, Horse, Staff, Fist, Catapult, Star };

struct KindStyle {
    std::string kind;    // the icon prefix this style was chosen for ("knight")
    engine::Color main;  // the kind's colour: head background, badge, card
    Helmet helmet = Helmet::Plain;
    Symbol symbol = Symbol::Star;
    bool known = false;  // false: a kind we have no picture for, drawn generically
};

// The style for an icon prefix, matched without case against the kind names and their
// usual synonyms ("bow" is an archer), then by leading name ("archer2" too). An unknown
// kind gets a plain cap and a star in a colour derived from its name, so each one still
// looks different from the others.
KindStyle StyleForKind(std::string_view kind);

}  // namespace zorby::tools
