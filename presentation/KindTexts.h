// SPDX-License-Identifier: GPL-3.0-or-later
// The kind texts of the forms: what sort of item a position or surcharge position is
// ("Positionsart"), what sort of section a section is ("Bereichsart"), and what a
// surcharge position is charged on. One line per statement, in a fixed order.
#pragma once

#include <string>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// The kind lines of a Position or ZuschlPosition: contingency, base or alternative with its
// group, award, removal, day work, key position, surcharge mark, price breakdown, addendum,
// references, lead description, free quantity, catalogue and partial-quantity assignments;
// for a surcharge on partial quantities also the named positions with their quantities
// ("Fehler" for an OZ that names no position).
std::vector<std::string> ItemKindLines(const GaebObject& item);
// The kind lines of an LVBereich: normal, base or alternative, award, removal, assignments.
std::vector<std::string> SectionKindLines(const GaebObject& section);
// What a surcharge position is charged on, by its ZuschlArt; "" for an unknown kind.
std::string SurchargeBaseText(const GaebObject& surcharge);

// The lines as one text for a multi-line field, separated by "\r\n".
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace kalvora::presentation
