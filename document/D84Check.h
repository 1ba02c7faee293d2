// SPDX-License-Identifier: GPL-3.0-or-later
// The completeness check before a bid is exported: every gap that makes the bid incomplete,
// as one text of lines ending in CR LF.
#pragma once

#include <string>
#include <vector>

#include "document/DocumentHost.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

// One gap: the number of its text, the displayed OZ of the item it concerns (as stored
// when the LV has no OZ mask; "" for the award and the bidder) and its text, a line ending
// in CR LF.
struct D84Gap {
  int code;
  std::string oz;
  std::string text;
};

// The gaps of the bid in the tree: award data, bidder name and postcode, then the LV
// section by section (child sections first, then positions, then surcharge positions),
// then every amount that is no number, too large for its field or not computable
// (FindAmountProblems; `recalculated`: the tree is as RecalcAllAndTotals leaves it).
// Creates an empty AN and Adresse when the award has none; none when the bid is complete.
std::vector<D84Gap> D84Gaps(GaebTree& tree, bool recalculated = false);
// The amounts alone, an error each (FindAmountProblems) with the item's displayed OZ.
std::vector<D84Gap> AmountGaps(const GaebTree& tree, bool recalculated);
// The texts of the gaps, one after the other; "" when the bid is complete.
std::string D84CheckText(GaebTree& tree, bool recalculated = false);

// Runs the check on a recalculated tree; with gaps the report dialog shows them with an
// "Export" button. True when the export goes on: no gaps, or the dialog was left through
// "Export".
bool CheckD84(GaebTree& tree, DocumentHost& host, const std::string& documentPath);

}  // namespace kalvora::document
