// SPDX-License-Identifier: GPL-3.0-or-later
// The report's font at its chosen height: the width of texts, fitting a text into a width
// with "...", and wrapping a text into lines of a width.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/TextMeasurer.h"

namespace kalvora::print {

// A byte that markup inserts into texts from the document so that they never read as
// markup (see Block); it has no width and is never printed.
inline constexpr char kEscapeByte = '\x01';

class TextMetrics {
 public:
  TextMetrics(TextMeasurer& measurer, int fontHeight);

  int FontHeight() const { return fontHeight_; }
  // The height h of a line; lines of a block are h + 20 apart.
  int LineHeight() const { return lineHeight_; }
  // A tab is as wide as the eight blanks it is printed as.
  double Width(std::string_view text) const { return static_cast<double>(Units(text)) / kUnit; }

  // text unchanged when it fits into width; otherwise as many of its leading characters as
  // fit together with "... ", followed by "...".
  std::string FitText(std::string_view text, double width) const;

  // Calls line(text) for every line of text wrapped to width: lines end at line feeds (a
  // carriage return before one is dropped), and a line too wide breaks at its last blank
  // (which is dropped) or after its last hyphen; a word wider than width is cut where it
  // fits. An empty text gives no line; an empty paragraph gives an empty line. The lines
  // are views into text.
  template <class Emit>
  void Wrap(std::string_view text, double width, Emit&& line) const;

 private:
  // The end of the next line of paragraph p from start, and where the line after it
  // begins.
  void NextLine(std::string_view p, std::size_t start, double width, std::size_t& end, std::size_t& next) const;

  // Widths are added up in whole fractions of a logical unit: long texts are measured
  // character by character, and integers add up faster than floating point.
  static constexpr double kUnit = 1024.0;
  std::int64_t Units(std::string_view text) const {
    std::int64_t w = 0;
    for (char c : text) w += units_[static_cast<unsigned char>(c)];
    return w;
  }
  // The index of the first character of text from start on that ends beyond limit (the
  // size when all fit), and in w the width up to it. Blocks of characters are added with
  // independent sums, which lets the processor add several at once.
  std::size_t FirstBeyond(std::string_view text, std::size_t start, std::int64_t limit, std::int64_t& w) const;
  std::int64_t Units(double width) const { return static_cast<std::int64_t>(width * kUnit); }

  int fontHeight_;
  int lineHeight_;
  std::array<std::int32_t, 256> units_;
};

template <class Emit>
void TextMetrics::Wrap(std::string_view text, double width, Emit&& line) const {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
    std::string_view p = text.substr(pos, stop - pos);
    if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
    if (p.empty()) {
      line(p);
    } else {
      for (std::size_t start = 0; start < p.size();) {
        std::size_t end, next;
        NextLine(p, start, width, end, next);
        line(p.substr(start, end - start));
        start = next;
      }
    }
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
  }
}

}  // namespace kalvora::print
