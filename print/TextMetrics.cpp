// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace kalvora::print {

// Turns a font's advances into a table of integer widths, one entry for each byte value, and
// measures, shortens and breaks texts by adding up those entries. The constructor asks the
// measurer for the line height and the advances and does not keep it, so a change of font needs a
// new object. Wrap calls NextLine until a paragraph is used up; NextLine lets FirstBeyond find
// where the width runs out, then looks back from there for a place to break.
TextMetrics::TextMetrics(TextMeasurer& measurer, int fontHeight)
    : fontHeight_(fontHeight), lineHeight_(static_cast<int>(std::lround(measurer.LineHeight(fontHeight)))) {
  const AdvanceTable advances = measurer.Advances(fontHeight);
  for (std::size_t c = 0; c < units_.size(); ++c) {
    // A hostile or broken font cannot make a character wider than a page or narrower than nothing.
    const double a = std::clamp(advances[c], 0.0, 100000.0);
    // An advance of 7.5 becomes 7680 units; the clamp's upper bound gives 102400000, which fits 32
    // bits.
    units_[c] = static_cast<std::int32_t>(std::lround(a * kUnit));
  }
  units_[static_cast<unsigned char>(kEscapeByte)] = 0;
  // Both special entries are set after the loop, which would overwrite them, and the tab needs the
  // finished width of the blank.
  units_[static_cast<unsigned char>('\t')] = 8 * units_[static_cast<unsigned char>(' ')];
}

std::string TextMetrics::FitText(std::string_view text, double width) const {
  if (Units(text) <= Units(width)) return std::string(text);
  // With every character 5 wide and a width of 40, ten characters leave room for 20: four of them,
  // then "...". When the width is below that of "... ", room is negative, no character is taken
  // and "..." is returned alone.
  const std::int64_t room = Units(width) - Units("... ");
  std::int64_t w = 0;
  std::size_t n = 0;
  while (n < text.size() && w + units_[static_cast<unsigned char>(text[n])] <= room)
    w += units_[static_cast<unsigned char>(text[n++])];
  std::string fitted(text.substr(0, n));
  fitted += "...";
  return fitted;
}

std::size_t TextMetrics::FirstBeyond(std::string_view text, std::size_t start, std::int64_t limit,
                                     std::int64_t& w) const {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = start;
  w = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::int64_t a = units_[t[i]] + units_[t[i + 1]] + units_[t[i + 2]] + units_[t[i + 3]];
    const std::int64_t b = units_[t[i + 4]] + units_[t[i + 5]] + units_[t[i + 6]] + units_[t[i + 7]];
    // Widths are never negative, so a block within limit holds no character beyond it. The block
    // that passes limit stays unadded, and the loop below finds the exact character in it.
    if (w + a + b > limit) break;
    w += a + b;
  }
  for (; i < text.size(); ++i) {
    if (w + units_[t[i]] > limit) return i;
    w += units_[t[i]];
  }
  return i;
}

void TextMetrics::NextLine(std::string_view p, std::size_t start, double width, std::size_t& end,
                           std::size_t& next) const {
  std::int64_t w = 0;
  const std::size_t i = FirstBeyond(p, start, Units(width), w);
  auto skipBlanks = [&p](std::size_t k) {
    while (k < p.size() && p[k] == ' ') ++k;
    return k;
  };
  auto trimBlanks = [&p, start](std::size_t k) {
    while (k > start && p[k - 1] == ' ') --k;
    return k;
  };
  if (i == p.size()) {
    end = next = p.size();
    return;
  }
  if (p[i] == ' ' && trimBlanks(i) > start) {
    end = trimBlanks(i);
    next = skipBlanks(i);
    return;
  }
  // The last blank or hyphen before it; a hyphen only after a letter, so "-5" stays whole.
  for (std::size_t k = i; k-- > start + 1;) {
    // With room for four characters, "ab cd" gives i = 4; the blank at 2 ends the line as "ab",
    // and the next one starts at 3.
    if (p[k] == ' ' && trimBlanks(k) > start) {
      end = trimBlanks(k);
      next = skipBlanks(k);
      return;
    }
    if (p[k] == '-' && p[k - 1] != ' ' && k + 1 <= i) {
      end = next = k + 1;
      return;
    }
  }
  // The i + 1 keeps Wrap moving: if next equalled start, its loop would never end.
  end = next = i > start ? i : i + 1;  // a word wider than the line is cut; one character stands alone
}

}  // namespace kalvora::print
