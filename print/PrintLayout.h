// SPDX-License-Identifier: GPL-3.0-or-later
// The page engine of the printed bid: the report is laid out once into recorded pages of
// texts and lines in logical coordinates (9352 wide, 13400 high or 6526 on a landscape
// page), with header, footer, page numbers and a table of contents; printer, preview and
// PDF then replay the pages without looking at the tree again.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentHost.h"
#include "print/Block.h"
#include "print/PrintOptions.h"
#include "print/Report.h"
#include "print/TextMeasurer.h"
#include "print/TextMetrics.h"
#include "toolbox/GaebTree.h"

namespace kalvora::print {

inline constexpr int kPageWidth = 9352;
inline constexpr int kPortraitHeight = 13400;
inline constexpr int kLandscapeHeight = 6526;

// The columns (x in logical units).
inline constexpr int kLeftColumn = 800;         // OZ, labels, header and footer texts
inline constexpr int kTextColumn = 2800;        // descriptions, header values
inline constexpr int kTitleValueColumn = 4400;  // values of the title page
inline constexpr int kQuantityColumn = 5600;    // right edge of quantities, start of units
inline constexpr int kUnitPriceColumn = 7600;   // right edge of unit prices
inline constexpr int kTotalColumn = 8952;       // right edge of totals and of every rule

// A horizontal line from x to x2 at y, or a text drawn left-aligned with its top at (x, y).
struct PrintCommand {
  enum Kind : std::uint8_t { kLine, kText };
  Kind kind;
  int x;
  int x2;
  int y;
  std::uint32_t offset;  // the text, in its page's part of the layout's text
  std::uint32_t length;
};

// A page: its commands and texts lie in the layout, one page after the other.
struct PrintPage {
  int number = 0;
  std::size_t firstCommand = 0;
  std::size_t commandCount = 0;
  std::size_t textOffset = 0;
  bool continued = false;  // the last item goes on on the next page
  int continuedLines = 0;  // lines of that item printed so far
};

// The lines of a block to place and the limit below which none starts; fitted receives
// the number of lines that fit.
struct LineRange {
  int first = 0;
  int last = INT_MAX;
  int bottom = INT_MAX;
  int fitted = 0;
};

class PrintLayout {
 public:
  PrintLayout(TextMeasurer& measurer, PrintOptions options);
  ~PrintLayout();

  // Lays out the report of the tree for a device page of that size in pixels: gathers the
  // report (which works out the LV totals for itself; the tree is only read) and paginates it. False, with no pages,
  // when the tree has no Vergabe with an LV. With more than ten sections the host shows the progress.
  bool BeginPrint(const GaebTree& tree, int deviceWidth, int deviceHeight, document::DocumentHost* host = nullptr);
  // Discards the pages.
  void EndPrint();

  // A layout that hands its pages on as they are finished: BeginPrint gives every page of
  // its final pass to sink once the next one starts (the last one at its end), then forgets
  // its texts and lines, so that the layout holds one page, whatever the length of the LV.
  // Pages() keeps the pages' numbers and flags; their contents are gone once handed on.
  using PageSink = std::function<void(const PrintLayout&, const PrintPage&)>;
  void StreamPages(PageSink sink) { sink_ = std::move(sink); }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Page number (from 1).
  const PrintPage& Page(int number) const { return pages_[static_cast<std::size_t>(number - 1)]; }
  const std::vector<PrintPage>& Pages() const { return pages_; }
  std::span<const PrintCommand> Commands(const PrintPage& page) const {
    return std::span<const PrintCommand>(commands_).subspan(page.firstCommand, page.commandCount);
  }
  // The text of a text command of that page (Windows-1252).
  std::string_view TextOf(const PrintPage& page, const PrintCommand& c) const {
    return std::string_view(text_).substr(page.textOffset + c.offset, c.length);
  }
  int PageHeight() const { return pageHeight_; }
  int FontHeight() const { return options_.fontSize * kFontSizeUnit; }
  // h, the height of a line; lines are h + 20 apart.
  int LineHeight() const { return metrics_ ? metrics_->LineHeight() : 0; }
  const PrintOptions& Options() const { return options_; }

  // The engine's parts, as BeginPrint uses them.
  // The page size and font for a device page of that size in pixels.
  void SetDevice(int deviceWidth, int deviceHeight);
  // Starts the next page and records its footer.
  PrintPage& NewPage();
  // Records on the last page.
  void AddText(int x, int y, std::string_view text);
  void AddRightText(int x, int y, std::string_view text);
  void AddLine(int x1, int x2, int y);
  double MeasureText(std::string_view text) const { return metrics_->Width(text); }
  std::string FitText(std::string_view text, double width) const { return metrics_->FitText(text, width); }
  // Places lines range.first to range.last of the block from y on, each h + 20 below the
  // one before, until a line would start at or below range.bottom; mode 0 only measures,
  // 1 records. Returns the y below the last line placed.
  int PlaceBlock(const Block& block, int y, int mode, LineRange& range);
  // The header of a page: mode 0 table of contents, 1 title page, 2 LV pages. Returns the
  // y where the page's content starts.
  int DrawHeader(int mode);
  void DrawFooter(int pageNumber);
  // Content may start above this y.
  int BottomLimit() const;
  void SetHeader(PageHeader header) { header_ = std::move(header); }

 private:
  int Pitch() const { return LineHeight() + 20; }
  void RecordLine(const Block& block, int index, int y);
  // AddText for a text known to hold no tab and no escape byte when clean is set.
  void Record(int x, int y, std::string_view text, bool clean);
  void Reserve(std::size_t commands, std::size_t text);
  int Paginate(bool final);
  int LayOutContents();
  void LayOutTitlePage();
  void LayOutItems(bool final);
  void SectionPlaced();
  void HandOnLastPage();

  TextMeasurer& measurer_;
  PrintOptions options_;
  std::optional<TextMetrics> metrics_;
  int pageHeight_ = kPortraitHeight;
  std::vector<PrintPage> pages_;
  std::vector<PrintCommand> commands_;
  std::string text_;
  PageHeader header_;
  std::unique_ptr<Report> report_;
  bool recording_ = true;
  int contentsPages_ = 1;
  int totalPages_ = 0;
  int sectionsPlaced_ = 0;
  std::unique_ptr<ProgressSink> progress_;
  PageSink sink_;
};

}  // namespace kalvora::print
