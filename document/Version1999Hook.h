// The reader hook the document installs for every open and import: it takes files of the
// 1999 edition of the format into today's tree, and restores the OZ format of an LVGlied
// that another program kept in a private element.
#pragma once

#include "toolbox/GaebTree.h"

namespace kalvora::document {

class Version1999Hook : public ReaderHook {
 public:
  GaebNode* OnElement(GaebNode& object, Arguments args) override;
  bool OnObject(GaebNode& parent, std::string_view name, GaebNode& child) override;

  bool IsVersion1999() const { return version1999_; }

 private:
  bool version1999_ = false;
  bool creating_ = false;  // set while the hook itself adds a child
};

}  // namespace kalvora::document
