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
  // A warning: what makes the bid incomplete or suspect without keeping it from export.
  bool warning = false;
  // The item the gap concerns (null for the award and the bidder), for going to it.
  GaebObject* object = nullptr;
};

// The gaps of the bid in the tree: award data, bidder name and postcode, then the LV
// section by section (child sections first, then positions, then surcharge positions),
// then every amount that is no number, too large for its field or not computable
// (FindAmountProblems; `recalculated`: the tree is as RecalcAllAndTotals leaves it); then
// the warnings: a bid date after the opening date, and in document order bidder text gaps
// left empty, surcharge positions with nothing to surcharge (base 0 or none), priced
// positions without quantity and unit prices of 0,00. Creates an empty AN and Adresse when
// the award has none; none when the bid is complete.
std::vector<D84Gap> D84Gaps(GaebTree& tree, bool recalculated = false);
// The amounts alone, an error each (FindAmountProblems) with the item's displayed OZ.
std::vector<D84Gap> AmountGaps(const GaebTree& tree, bool recalculated);
// The texts of the gaps that are no warnings, one after the other; "" when there are none.
std::string D84CheckText(GaebTree& tree, bool recalculated = false);
// The report's text: the gaps, then under a heading of their own the warnings; and the item
// of each line of it (null where a line names none).
std::string D84ReportText(const std::vector<D84Gap>& gaps, std::vector<GaebObject*>* lineObjects = nullptr);

// A date as the award data hold it ("3.11.2026", "03.11.2026", or "2026-11-03") as
// yyyymmdd, 0 when it is none.
int DateKey(std::string_view text);

// Runs the check on a recalculated tree; with gaps or warnings the report dialog shows them
// with an "Export" button and each line's item. True when the export goes on: nothing found,
// or the dialog was left through "Export".
bool CheckD84(GaebTree& tree, DocumentHost& host, const std::string& documentPath);

}  // namespace kalvora::document
