// SPDX-License-Identifier: GPL-3.0-or-later
// Small pieces the price transfer shares: the positions of an LV in order, and JSON text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::transfer {

// The six EP components of a position.
inline constexpr std::array<MemberId, 6> kShareMembers = {members::Position::EPAnteil1, members::Position::EPAnteil2,
                                                          members::Position::EPAnteil3, members::Position::EPAnteil4,
                                                          members::Position::EPAnteil5, members::Position::EPAnteil6};
// Their titles (UTF-8): the names the LV gives them (LVInfo.BezEPAnteilN), else "EP-Anteil N".
std::array<std::string, 6> ShareTitles(const GaebTree& tree);
// How many EP components the LV asks for (LVInfo.AnzEPAnteile, 1 to 6), else 0.
int ShareCount(const GaebTree& tree);

// Every Position of the tree's LV in document order (walked without recursion).
std::vector<GaebObject*> LvPositions(const GaebTree& tree);

// Reads a working file (by its extension) or a tender or bid in any format the import takes
// into tree; false with a German reason (UTF-8) when it gives no LV.
bool ReadLv(const std::string& path, GaebTree& tree, std::string& error);

// A UTF-8 text as a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

}  // namespace kalvora::transfer
