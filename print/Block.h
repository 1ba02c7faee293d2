// One item of the report as the page engine places it: lines of text, each either markup
// that puts fields into the report's columns or a text printed as it stands in the text
// column, and a lead printed at the left margin of the first line (the OZ).
//
// Markup: a line that starts with ".#line." is underlined; a line that holds ".#tab" puts
// the text after ".#tab0." (left at 800), ".#tab1." (left at 2800), ".#tab2." (right at
// 5600), ".#tab2L." (left at 5600), ".#tab3." (right at 7600) and ".#tab4." (right at 8952)
// up to the next ".#tabstop." into those columns and prints nothing else; any other line
// prints at 2800. Texts from the document that go into markup are escaped first, so a
// tender's text can never move an amount into a column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print/TextMetrics.h"

namespace kalvora::print {

// text with kEscapeByte between every "." and "#" (so no marker matches inside it), line
// breaks as blanks, and any kEscapeByte it had dropped.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

class Block {
 public:
  struct Line {
    std::string_view text;
    bool markup;
  };

  // The markup text split into lines at line feeds (a carriage return before one is
  // dropped); a final line feed ends the last line.
  static Block FromMarkup(std::string_view markup);

  void AddMarkup(std::string_view line);
  // A text printed as it stands, copied.
  void AddText(std::string_view text);
  // The same for a text that outlives the block (a value in the tree): not copied.
  void AddTextView(std::string_view text);
  // text wrapped to width, each line as AddText or AddTextView would add it.
  void AddWrapped(std::string_view text, const TextMetrics& metrics, double width);
  void AddWrappedView(std::string_view text, const TextMetrics& metrics, double width);
  void AddEmpty() { AddTextView(std::string_view()); }

  void SetLead(std::string lead) { lead_ = std::move(lead); }
  const std::string& Lead() const { return lead_; }

  int LineCount() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  Line LineAt(int i) const;
  // Frees the lines once the block is printed.
  void Release();

 private:
  struct Ref {
    const char* external;  // null: the text is in own_
    std::uint32_t offset;
    std::uint32_t length;
    bool markup;
  };
  void AddOwn(std::string_view text, bool markup);

  std::string own_;
  std::vector<Ref> lines_;
  std::string lead_;
};

}  // namespace kalvora::print
