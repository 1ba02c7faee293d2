// The displayed OZ: the raw ordinal number of a section or item, cut into levels by the
// LV's OZ structure (its LVGlied list) and shown level by level with "." between them.
#pragma once

#include <string>
#include <string_view>

namespace kalvora {
class GaebNode;
}

namespace kalvora::catalogue {

// The displayed form of rawOZ under the OZ structure of the tree node belongs to; "" when
// the tree has no OZ structure.
std::string FormatOZ(const GaebNode& node, std::string_view rawOZ);

}  // namespace kalvora::catalogue
