// SPDX-License-Identifier: GPL-3.0-or-later
// The reader hook the document installs for every open and import: it takes files of the
// 1999 edition of the format into today's tree, and restores the OZ format of an LVGlied
// that another program kept in a private element.
#pragma once

#include "toolbox/Compat1999.h"

namespace kalvora::document {

// Element lines go as in the toolbox's 1999 reading; child objects follow the document's
// rules.
class Version1999Hook : public Version1999Compatibility {
 public:
  bool OnObject(GaebNode& parent, std::string_view name, GaebNode& child) override;
};

}  // namespace kalvora::document
