// SPDX-License-Identifier: GPL-3.0-or-later
// The contents of the printed bid, gathered from the tree in document order before the
// pages are laid out: the page header's data, the rows of the title page, one block per
// LV item and section sum, the table of contents, and the closing summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Pricing.h"
#include "print/Block.h"
#include "print/PrintOptions.h"
#include "print/TextMetrics.h"
#include "toolbox/GaebTree.h"

namespace kalvora::print {

// The texts of the header and footer of every page (Windows-1252).
struct PageHeader {
  std::string name1, name2, address;  // the bidder
  std::string title;
  std::string labels[3];   // "Projekt:", "LV:", "Auftraggeber:"
  std::string values[3];   // the project, the LV and the client
  std::string columns[5];  // the column titles of LV pages
  std::string currency;    // "in " and the currency
  std::string date;
  std::string pageOf;                  // "Seite: %d von %d"
  std::string contents, contentsPage;  // the heading of the table of contents
};

// One line of the title page: a label at the left margin, its value in the value column
// (wrapped over several lines where it is long) and an amount at the right edge.
struct TitleRow {
  std::string label;
  std::vector<std::string> values;
  std::string right;
};

struct TocEntry {
  std::string oz;
  std::vector<std::string> title;  // wrapped to the width of the table
  int page = 0;
};

struct ReportItem {
  enum Kind : std::uint8_t { kSection, kOther, kSummary };
  Kind kind;
  int tocEntry;  // the section's entry in the table of contents, or -1
  Block block;
};

// Widths of the report's columns and wraps, in logical units.
inline constexpr int kTextWidth = 6152;   // descriptions, header values
inline constexpr int kTitleWidth = 4800;  // section titles in sums and the table of contents
inline constexpr int kValueWidth = 4552;  // title-page values

class Report {
 public:
  // Gathers the report of the tree's LV, which it only reads: the sums of the sections and
  // the LV are worked out for the report as the recalculation would store them. The blocks
  // may point into the tree's texts: the tree must not change while the report lives.
  Report(const GaebTree& tree, const PrintOptions& options, const TextMetrics& metrics);
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const PageHeader& Header() const { return header_; }
  const std::vector<TitleRow>& TitleRows() const { return titleRows_; }
  std::vector<ReportItem>& Items() { return items_; }
  std::vector<TocEntry>& Toc() { return toc_; }
  int SectionCount() const { return sections_; }
  // Writes the total page count into the summary (the last item).
  void SetPageCount(int pages);

 private:
  class Builder;

  const GaebTree& tree_;
  document::ComputedTotals totals_;
  const PrintOptions& options_;
  const TextMetrics& metrics_;
  BlockStore store_;
  PageHeader header_;
  std::vector<TitleRow> titleRows_;
  std::vector<ReportItem> items_;
  std::vector<TocEntry> toc_;
  int sections_ = 0;
};

}  // namespace kalvora::print
