// SPDX-License-Identifier: GPL-3.0-or-later
// Reads files of the 1999 edition of the format into today's tree: their catalogue
// assignments carry the catalogue name in another place, and the texts before and after
// the LV stand as bare descriptions directly in the LV.
#pragma once

#include "toolbox/GaebTree.h"

namespace kalvora {

class Version1999Compatibility : public ReaderHook {
 public:
  // Notices a 1999 header and reads the catalogue assignments of such a file.
  GaebNode* OnElement(GaebNode& object, Arguments args) override;
  // Files the bare texts of the LV away and completes addresses.
  bool OnObject(GaebNode& parent, std::string_view name, GaebNode& child) override;

  bool IsVersion1999() const { return version1999_; }

 protected:
  bool version1999_ = false;
};

}  // namespace kalvora
