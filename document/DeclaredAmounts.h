// SPDX-License-Identifier: GPL-3.0-or-later
// The amounts a GAEB DA XML file declares (the prices and totals of a bid or an award) taken
// into the working file so that recalculating it gives them again. A bid carries no
// quantities of the tender: an item priced without one gets the quantity its unit price,
// discount and total give. Whatever the recalculation still does not give back is kept as
// the file declares it and named in a message.
#pragma once

#include "toolbox/GaebTree.h"

namespace kalvora::document {

// What AdoptDeclaredAmounts did.
struct DeclaredAmounts {
  int quantities = 0;    // items that got the quantity their total gives
  int inconsistent = 0;  // amounts the recalculation does not give back (kept as declared)
};

// Runs on a tree just read from GAEB DA XML; a tree that declares no amount is left as it
// is. Messages (warnings) go to the nodes whose declared amounts do not agree.
DeclaredAmounts AdoptDeclaredAmounts(GaebTree& tree);

}  // namespace kalvora::document
