// SPDX-License-Identifier: GPL-3.0-or-later
// How the report learns the size of its text: the surface it is drawn on tells the advance
// of every character of the report's font ("Arial", normal weight) and the height of a
// line, in logical units of the page.
#pragma once

#include <array>

namespace kalvora::print {

// The advance of each Windows-1252 character. A text is as wide as the advances of its
// characters added up: the surfaces draw the report without kerning and ligatures.
using AdvanceTable = std::array<double, 256>;

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The advances of the font at that character height (logical units).
  virtual AdvanceTable Advances(int fontHeight) = 0;
  // The height of a line of text in the font at that character height.
  virtual double LineHeight(int fontHeight) = 0;
};

// Round numbers instead of a font, for tests and benchmarks: every character is half the
// character height wide and a line is as high as the character height.
class FixedMeasurer : public TextMeasurer {
 public:
  AdvanceTable Advances(int fontHeight) override {
    AdvanceTable table;
    table.fill(fontHeight / 2.0);
    return table;
  }
  double LineHeight(int fontHeight) override { return fontHeight; }
};

}  // namespace kalvora::print
