// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "print/TextMetrics.h"

namespace kalvora::print {

// text with kEscapeByte between every "." and "#" (so no marker matches inside it), line
// breaks as blanks, and any kEscapeByte it had dropped.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// The lines of the blocks of a report, kept together so that a block is a run of them
// and a report of any size lives in a few allocations. Blocks add their lines one block
// after the other.
class BlockStore {
 public:
  struct Ref {
    const char* external;  // null: the text is in text
    std::uint32_t offset;
    std::uint32_t length;
    bool markup;
    bool clean;
  };
  std::string text;
  std::vector<Ref> lines;
};

class Block {
 public:
  struct Line {
    std::string_view text;
    bool markup;
    bool clean;  // known to hold no tab and no escape byte
  };

  // A block whose lines follow those the store holds so far.
  explicit Block(BlockStore& store) : store_(&store), first_(store.lines.size()) {}
  // The markup text split into lines at line feeds (a carriage return before one is
  // dropped); a final line feed ends the last line.
  static Block FromMarkup(BlockStore& store, std::string_view markup);

  void AddMarkup(std::string_view line);
  // A text printed as it stands, copied.
  void AddText(std::string_view text) { AddText({text}); }
  // The same for the parts of a text, one after the other.
  void AddText(std::initializer_list<std::string_view> parts);
  // The same for a text that outlives the block (a value in the tree): not copied.
  void AddTextView(std::string_view text, bool clean = false);
  // text wrapped to width, each line as AddText or AddTextView would add it.
  void AddWrapped(std::string_view text, const TextMetrics& metrics, double width);
  void AddWrappedView(std::string_view text, const TextMetrics& metrics, double width);
  // text wrapped to width, where text is a form of source (which outlives the block) that
  // differs from it in places: a line found as it stands in source is added as a view of
  // it, any other line is copied.
  void AddWrappedFrom(std::string_view text, std::string_view source, const TextMetrics& metrics, double width);
  void AddEmpty() { AddTextView(std::string_view(), true); }

  void SetLead(std::string lead) {
    textSize_ = textSize_ - lead_.size() + lead.size();
    lead_ = std::move(lead);
  }
  const std::string& Lead() const { return lead_; }

  int LineCount() const { return count_; }
  // The characters of all lines and the lead together.
  std::size_t TextSize() const { return textSize_; }
  bool Empty() const { return count_ == 0; }
  Line LineAt(int i) const;

 private:
  void Push(const BlockStore::Ref& ref);

  BlockStore* store_;
  std::size_t first_;
  int count_ = 0;
  std::string lead_;
  std::size_t textSize_ = 0;
};

}  // namespace kalvora::print
