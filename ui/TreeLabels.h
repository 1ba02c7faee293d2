// SPDX-License-Identifier: GPL-3.0-or-later
// How the nodes of the LV tree look: their images, and their labels (OZ segment of the
// node's level, short flags in brackets, short text). Every object of an item kind is a
// node. Plain C++ over the document's tree, so the rules are tested without windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "presentation/ItemKind.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::ui {

// Image of the kind in the tree's image list (even; the selected form is the next index).
int ImageOf(presentation::ItemKind kind);
// LV and LVBereich nodes: where the group-level walks stop and the position walks pass.
inline bool IsSectionLike(presentation::ItemKind kind) {
  return kind == presentation::ItemKind::kLV || kind == presentation::ItemKind::kSection;
}

// The OZ mask: the lengths of the LVGlied entries of the first LV of the first Vergabe.
std::vector<int> OzMask(const GaebTree& tree);
// The segment of oz at level (1 = directly below the LV): the mask entry of that level cut
// out, trailing blanks dropped, leading blanks and zeros dropped but the last character
// kept; a blank cut moves on to the next level, up to level 10.
std::string OzSegment(std::string_view oz, const std::vector<int>& mask, int level);

// Labels of one tree; the OZ mask is read once, when it is made.
class LabelMaker {
 public:
  explicit LabelMaker(const GaebTree& tree) : mask_(OzMask(tree)) {}
  std::string Label(GaebObject& object, presentation::ItemKind kind) const;

 private:
  std::string Segment(const GaebObject& object) const;
  std::vector<int> mask_;
};

// The text of the general-data node; a node with exactly this label opens the general data.
std::string GeneralLabel();

}  // namespace kalvora::ui
