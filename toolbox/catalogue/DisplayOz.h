// SPDX-License-Identifier: GPL-3.0-or-later
// The displayed OZ: the raw ordinal number of a section or item, cut into levels by the
// LV's OZ structure (its LVGlied list) and shown level by level with "." between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvora {
class GaebNode;
}

namespace kalvora::catalogue {

// The displayed form of rawOZ under the OZ structure of the tree node belongs to; "" when
// the tree has no OZ structure.
std::string FormatOZ(const GaebNode& node, std::string_view rawOZ);

// The OZ structure of a tree read once, for showing many OZ of it (a printed LV).
class OzMask {
 public:
  explicit OzMask(const GaebNode& anyNode);
  // As FormatOZ for a node of that tree.
  std::string Format(std::string_view rawOZ) const;

 private:
  struct Level {
    int width;     // characters the level takes in the raw OZ, and the printed width
    bool zeroPad;  // the stored length was written with a leading zero ("02")
    bool alpha;
  };
  std::vector<Level> levels_;
};

}  // namespace kalvora::catalogue
