// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the desktop program (Ctrl+F) and its filter of what is still open: which LV
// items a text finds, and which still wait for the bidder.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// The query folded for FindsText: lower case, Windows-1252 letters with accents included.
std::string FoldedQuery(std::string_view query);

// True when the displayed OZ, the title, the short text or the long text (completions in
// display form) of object holds folded, ignoring case. An empty query finds nothing.
bool FindsText(GaebObject& object, std::string_view folded);

// True when object still waits for the bidder: a price (AwaitsPrice) or a bidder text of its
// description left blank.
bool IsOpen(GaebObject& object);

}  // namespace kalvora::presentation
