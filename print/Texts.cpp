// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Texts.h"

#include "resources/Strings.h"

namespace kalvora::print {

// Passes the number on to the string table; one without a row gives an empty string.
std::string PrintText(int id) { return resources::LoadString(id); }

}  // namespace kalvora::print
