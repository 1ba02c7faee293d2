// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/TreeOptions.h"

namespace kalvora {

// Each keyword is searched for as a substring, and options whose keyword is absent keep their
// value, so repeated calls add up.
bool TreeOptions::ApplyKeywords(std::string_view text) {
  auto has = [&](std::string_view k) { return text.find(k) != std::string_view::npos; };
  bool found = false;
  if (has("noWriteRules")) noWriteRules = true, found = true;
  if (has("noWriteCheck")) noWriteCheck = true, found = true;
  if (has("useDecimalComma")) decimalComma = true, found = true;
  // Tested after the comma, so the point overwrites it.
  if (has("useDecimalPoint")) decimalComma = false, found = true;
  if (has("enableVersion1999Compatibility")) version1999 = true, found = true;
  return found;
}

}  // namespace kalvora
