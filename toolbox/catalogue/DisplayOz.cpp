// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/catalogue/DisplayOz.h"

#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"

namespace kalvora::catalogue {

namespace {

// Appends to out instead of replacing it. Text longer than width is added whole, never cut; the
// size test also keeps the unsigned subtraction from wrapping.
void PadLeft(std::string& out, std::string_view text, int width, char pad) {
  if (static_cast<int>(text.size()) < width) out.append(width - text.size(), pad);
  out.append(text);
}

}  // namespace

// Any missing link on the way to the first LVGlied leaves levels_ empty, and Format then returns
// an empty string.
OzMask::OzMask(const GaebNode& node) {
  GaebTree* tree = node.Root();
  GaebObject* vergabe = tree ? tree->Slot("Vergabe") : nullptr;
  GaebObject* lv = vergabe ? vergabe->Slot("LV") : nullptr;
  GaebObject* info = lv ? lv->Slot("LVInfo") : nullptr;
  for (GaebNode* g = info ? info->Slot("LVGlied") : nullptr; g; g = g->NextOfKind()) {
    const auto& glied = static_cast<const GaebObject&>(*g);
    const GaebElement* laenge = glied.FindMember("Laenge");
    Level level{};
    long long width = laenge ? laenge->Integer() : 0;
    // The width is printed as the file wrote it; a width beyond any real OZ is capped so a
    // hostile value cannot make the text huge.
    level.width = static_cast<int>(width < 0 ? 0 : (width > 64 ? 64 : width));
    std::string_view text = laenge ? std::string_view(laenge->Text()) : std::string_view();
    std::size_t b = text.find_first_not_of(' ');
    // Needs a digit zero followed by at least one more character: "02" turns zero padding on,
    // while "2" and a lone "0" do not.
    level.zeroPad = b != std::string_view::npos && text[b] == '0' && text.size() > b + 1;
    level.alpha = EqualsNoCase(glied.MemberText("Format"), "A") || EqualsNoCase(glied.MemberText("Typ"), "Index");
    levels_.push_back(level);
  }
}

std::string FormatOZ(const GaebNode& node, std::string_view rawOZ) { return OzMask(node).Format(rawOZ); }

// With widths 2, 2 and 4, where only the first level pads with zeros, "0102" gives "01. 2".
// Characters beyond the sum of the widths are ignored.
std::string OzMask::Format(std::string_view rawOZ) const {
  const std::vector<Level>& mask = levels_;
  std::string result;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const Level& level = mask[i];
    const bool last = i + 1 == mask.size();
    std::string_view piece;
    // A short last piece can push pos past the end, where substr would throw.
    if (pos < rawOZ.size()) {
      piece = rawOZ.substr(pos, static_cast<std::size_t>(level.width));
      pos += static_cast<std::size_t>(level.width);
    }
    // The raw number ends here, as for a section above the deepest level, so the dot added after
    // the previous level is removed. A level of width 0 stops the output in the same way.
    if (piece.empty()) {
      if (!result.empty() && result.back() == '.') result.pop_back();
      return result;
    }
    if (level.alpha) {
      PadLeft(result, piece, level.width, ' ');
    } else {
      long long value = ParseIntegerPrefix(piece);
      bool blank = piece.find_first_not_of(' ') == std::string_view::npos;
      // A blank piece prints nothing but keeps its dot, so later levels stay in place: "01  0010"
      // with zero-padded widths 2, 2 and 4 gives "01..0010".
      if (value >= 0 && !blank) {
        std::string digits = std::to_string(value);
        PadLeft(result, digits, level.width, level.zeroPad ? '0' : ' ');
      }
    }
    if (!last) result += '.';
  }
  return result;
}

}  // namespace kalvora::catalogue
