// SPDX-License-Identifier: GPL-3.0-or-later
// A generated GAEB DA 2000 tender written again as the X83 a tendering program would send:
// sections, items, notes, markup items, long texts with their bidder complements, OZ parts
// cut by the mask. For the benchmarks of the XML import and the whole processes on an X83.
#pragma once

#include <string>

#include "toolbox/GaebTree.h"

namespace kalvora::bench {

std::string WriteX83(GaebTree& tree);

}  // namespace kalvora::bench
