#include "print/TextMetrics.h"

#include <cmath>

namespace kalvora::print {

TextMetrics::TextMetrics(TextMeasurer& measurer, int fontHeight)
    : fontHeight_(fontHeight),
      lineHeight_(static_cast<int>(std::lround(measurer.LineHeight(fontHeight)))),
      advances_(measurer.Advances(fontHeight)) {
  advances_[static_cast<unsigned char>(kEscapeByte)] = 0.0;
  advances_[static_cast<unsigned char>('\t')] = 8 * advances_[static_cast<unsigned char>(' ')];
}

double TextMetrics::Width(std::string_view text) const {
  double w = 0.0;
  for (char c : text) w += advances_[static_cast<unsigned char>(c)];
  return w;
}

std::string TextMetrics::FitText(std::string_view text, double width) const {
  if (Width(text) <= width) return std::string(text);
  const double room = width - Width("... ");
  double w = 0.0;
  std::size_t n = 0;
  while (n < text.size() && w + Advance(static_cast<unsigned char>(text[n])) <= room)
    w += Advance(static_cast<unsigned char>(text[n++]));
  std::string fitted(text.substr(0, n));
  fitted += "...";
  return fitted;
}

void TextMetrics::NextLine(std::string_view p, std::size_t start, double width, std::size_t& end,
                           std::size_t& next) const {
  if (start == 0 && Width(p) <= width) {  // most lines of a text fit as they stand
    end = next = p.size();
    return;
  }
  double w = 0.0;
  std::size_t breakEnd = 0, breakNext = 0;  // the last place the line may end, 0 for none
  for (std::size_t i = start; i < p.size(); ++i) {
    const char c = p[i];
    const double a = Advance(static_cast<unsigned char>(c));
    if (c == ' ') {
      if (w + a > width && i > start) {
        end = p[i - 1] == ' ' ? breakEnd : i;
        next = i;
        while (next < p.size() && p[next] == ' ') ++next;
        return;
      }
      if (i == start || p[i - 1] != ' ') breakEnd = i;  // the line ends before the blanks
      breakNext = i + 1;
    } else if (w + a > width) {
      if (breakEnd > start) {
        end = breakEnd;
        next = breakNext;
      } else {
        end = i > start ? i : i + 1;  // a single character wider than the line stands alone
        next = end;
      }
      while (next < p.size() && p[next] == ' ') ++next;
      return;
    }
    w += a;
    if (c == '-' && i > start && p[i - 1] != ' ') {
      breakEnd = i + 1;
      breakNext = i + 1;
    }
  }
  end = p.size();
  next = p.size();
}

}  // namespace kalvora::print
