// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/Pricing.h"
#include "print/Texts.h"
#include "toolbox/Text.h"

namespace kalvora::print {

namespace {

// Lays a report out in two passes over the same code. The first only counts: it moves y down the
// pages, starts new ones and notes the page of each contents entry, while the recording methods
// return without effect. BeginPrint then measures the contents, shifts the noted numbers and runs
// the second pass with recording on. Texts and lines go into two shared buffers where each page
// owns one run, so recording works on the last page alone. Page breaks must not depend on
// recording, or the printed page numbers would be wrong.
constexpr std::string_view kRuleMarker = ".#line.";
constexpr std::string_view kTabMarker = ".#tab";
constexpr std::string_view kTabStop = ".#tabstop.";

struct Column {
  std::string_view marker;
  int x;
  bool right;
};
// In the order the fields are looked for.
constexpr Column kColumns[] = {
    {".#tab0.", kLeftColumn, false},      {".#tab1.", kTextColumn, false},     {".#tab2.", kQuantityColumn, true},
    {".#tab2L.", kQuantityColumn, false}, {".#tab3.", kUnitPriceColumn, true}, {".#tab4.", kTotalColumn, true},
};

// True when text holds a tab or kEscapeByte, looked for eight bytes at a time: a byte below
// 10 makes its lane's high bit show up in (x - 0x0A..) & ~x & 0x80.. (both are below 10).
bool HasTabOrEscape(std::string_view text) {
  static_assert(kEscapeByte < 10);
  constexpr std::uint64_t kTens = 0x0A0A0A0A0A0A0A0Aull, kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    // The byte 0x09 gives 0xFF and is flagged; 'A' (0x41) gives 0x37 and 0xE4 is masked out by ~x.
    // Other bytes below 10 are flagged as well, and a borrow can flag the byte above one, so
    // memchr settles it for the whole text.
    if ((x - kTens) & ~x & kHigh)
      return std::memchr(text.data(), '\t', text.size()) || std::memchr(text.data(), kEscapeByte, text.size());
  }
  for (; i < text.size(); ++i)
    if (text[i] == '\t' || text[i] == kEscapeByte) return true;
  return false;
}

// More lines than this must fit on a page before an item is split there.
constexpr int kMinSplitLines = 10;
// Space between two items.
constexpr int kItemGap = 200;

}  // namespace

PrintLayout::PrintLayout(TextMeasurer& measurer, PrintOptions options)
    : measurer_(measurer), options_(std::move(options)) {
  options_.fontSize = ClampFontSize(options_.fontSize);
}

PrintLayout::~PrintLayout() = default;

void PrintLayout::SetDevice(int deviceWidth, int deviceHeight) {
  // Only the proportion of the device page counts, not its pixels; a square page is taken as
  // portrait.
  pageHeight_ = deviceWidth > deviceHeight ? kLandscapeHeight : kPortraitHeight;
  metrics_.emplace(measurer_, FontHeight());
}

// Does nothing without a sink or in the counting pass. Emptying both buffers makes the next page
// start at command 0 and text offset 0, which is why NewPage calls this before it reads their
// sizes.
void PrintLayout::HandOnLastPage() {
  if (!sink_ || !recording_ || pages_.empty()) return;
  sink_(*this, pages_.back());
  commands_.clear();
  text_.clear();
}

// The reference is good until the next call, as growing pages_ may move the pages. The page must
// be in pages_ before its footer is drawn, because recording goes to the last page.
PrintPage& PrintLayout::NewPage() {
  HandOnLastPage();
  PrintPage& page = pages_.emplace_back();
  page.number = static_cast<int>(pages_.size());
  page.firstCommand = commands_.size();
  page.textOffset = text_.size();
  DrawFooter(page.number);
  return page;
}

void PrintLayout::Reserve(std::size_t commands, std::size_t text) {
  commands_.reserve(commands);
  text_.reserve(text);
}

void PrintLayout::Record(int x, int y, std::string_view text, bool clean) {
  // Empty and all-blank texts leave no command, so callers cannot count on one having been added.
  if (!recording_ || pages_.empty() || text.find_first_not_of(' ') == std::string_view::npos) return;
  PrintPage& page = pages_.back();
  const std::size_t start = text_.size();
  if (!clean && HasTabOrEscape(text)) {
    for (char c : text) {
      if (c == kEscapeByte) continue;
      if (c == '\t')
        text_.append(8, ' ');
      else
        text_ += c;
    }
  } else {
    text_.append(text);
  }
  // The length is taken from what was appended, since tabs widen the text and escape bytes vanish:
  // "a<tab>b" is recorded with 10 characters. The offset counts from the page's own start.
  commands_.push_back({PrintCommand::kText, x, x, y, static_cast<std::uint32_t>(start - page.textOffset),
                       static_cast<std::uint32_t>(text_.size() - start)});
  ++page.commandCount;
}

void PrintLayout::AddText(int x, int y, std::string_view text) { Record(x, y, text, false); }

void PrintLayout::AddRightText(int x, int y, std::string_view text) {
  if (!recording_ || pages_.empty()) return;
  const std::size_t before = commands_.size();
  Record(x, y, text, false);
  // A blank text added nothing, and back() would then be an earlier command that must not be
  // moved.
  if (commands_.size() == before) return;
  PrintCommand& c = commands_.back();
  // Measured as recorded, with tabs widened and escape bytes gone. A text 612.4 wide that ends at
  // 5600 starts at 4988.
  c.x = x - static_cast<int>(std::lround(MeasureText(TextOf(pages_.back(), c))));
  c.x2 = c.x;
}

void PrintLayout::AddLine(int x1, int x2, int y) {
  if (!recording_ || pages_.empty()) return;
  commands_.push_back({PrintCommand::kLine, x1, x2, y, 0, 0});
  ++pages_.back().commandCount;
}

void PrintLayout::RecordLine(const Block& block, int index, int y) {
  if (index == 0 && !block.Lead().empty()) AddText(kLeftColumn, y, block.Lead());
  const Block::Line line = block.LineAt(index);
  std::string_view s = line.text;
  if (!line.markup) {
    Record(kTextColumn, y, s, line.clean);
    return;
  }
  // The rule marker is cut off after its line is recorded, so the rest can still hold column
  // fields or plain text.
  if (s.substr(0, kRuleMarker.size()) == kRuleMarker) {
    AddLine(kTextColumn, kTotalColumn, y + LineHeight() + 2);
    s.remove_prefix(kRuleMarker.size());
  }
  if (s.find(kTabMarker) == std::string_view::npos) {
    AddText(kTextColumn, y, s);
    return;
  }
  std::size_t from = 0;
  // Fields are expected in the order of kColumns: each search starts at the marker found last, and
  // a miss sends the next search back to the start. In ".#tab0.A.#tabstop..#tab2.5", tab0 is found
  // at 0, tab1 is missed, and tab2 is then found at 18 with the field "5".
  for (const Column& column : kColumns) {
    const std::size_t at = s.find(column.marker, from);
    if (at == std::string_view::npos) {
      from = 0;
      continue;
    }
    const std::size_t start = at + column.marker.size();
    // Without a stop marker find gives npos, the largest value, so the field runs to the end of
    // the line.
    const std::size_t stop = std::min(s.find(kTabStop, start), s.size());
    const std::string_view field = s.substr(start, stop - start);
    if (column.right)
      AddRightText(column.x, y, field);
    else
      AddText(column.x, y, field);
    from = at;
  }
}

int PrintLayout::PlaceBlock(const Block& block, int y, int mode, LineRange& range) {
  range.fitted = 0;
  const int last = std::min(range.last, block.LineCount() - 1);
  if (mode == 0) {
    // Every line takes the same height: the lines that start above the bottom, counted.
    const long long lines = std::max(0, last - range.first + 1);
    // Rounded up, because a line only has to start above the bottom: with a pitch of 220, y 1000
    // and bottom 1500, three lines start at 1000, 1220 and 1440. In long long because bottom may
    // be INT_MAX and adding the pitch could overflow an int. The loop below must arrive at the
    // same count.
    const long long room = y < range.bottom ? (static_cast<long long>(range.bottom) - y + Pitch() - 1) / Pitch() : 0;
    range.fitted = static_cast<int>(std::min(lines, room));
    return y + range.fitted * Pitch();
  }
  for (int i = range.first; i <= last && y < range.bottom; ++i) {
    RecordLine(block, i, y);
    y += Pitch();
    ++range.fitted;
  }
  return y;
}

// y depends on the mode and the line height, never on the header's texts, so both passes get the
// same start. With a line height of 200 the content starts at 1950 in mode 0, 1290 in mode 1 and
// 2410 in mode 2.
int PrintLayout::DrawHeader(int mode) {
  const int h = LineHeight();
  AddText(kLeftColumn, 200, header_.name1);
  AddText(kLeftColumn, h + 220, header_.name2);
  AddText(kLeftColumn, 2 * h + 240, header_.address);
  AddText(kTextColumn, 3 * h + 260, header_.title);
  AddLine(kLeftColumn, kTotalColumn, 4 * h + 280);
  int y = 4 * h + 290;
  if (mode != 1) {
    for (int i = 0; i < 3; ++i) {
      AddText(kLeftColumn, y, header_.labels[i]);
      AddText(kTextColumn, y, header_.values[i]);
      y += Pitch();
    }
    AddLine(kLeftColumn, kTotalColumn, y);
  }
  if (mode == 2) {
    y += 10;
    AddText(kLeftColumn, y, header_.columns[0]);
    AddText(kTextColumn, y, header_.columns[1]);
    AddRightText(kQuantityColumn, y, header_.columns[2]);
    AddRightText(kUnitPriceColumn, y, header_.columns[3]);
    AddRightText(kTotalColumn, y, header_.columns[4]);
    y += Pitch();
    AddRightText(kUnitPriceColumn, y, header_.currency);
    AddRightText(kTotalColumn, y, header_.currency);
    y += Pitch();
    AddLine(kLeftColumn, kTotalColumn, y);
    y += 10;
  }
  return y + 200;
}

void PrintLayout::DrawFooter(int pageNumber) {
  // The total is not known before the final pass, so no footer text is built until then.
  if (!recording_) return;
  const int y = pageHeight_ - 200;
  AddText(kLeftColumn, y, header_.date);
  AddRightText(kTotalColumn, y, FillFormat(header_.pageOf, {std::to_string(pageNumber), std::to_string(totalPages_)}));
  AddLine(kLeftColumn, kTotalColumn, y - Pitch());
}

// The footer's rule lies one pitch above its text. Stopping two pitches above that text lets a
// line that starts just above the limit still end above the rule.
int PrintLayout::BottomLimit() const { return pageHeight_ - 200 - 2 * Pitch(); }

void PrintLayout::SectionPlaced() {
  ++sectionsPlaced_;
  // Both passes count their sections, hence the factor 2: with 20 sections, 10 placed give 25
  // percent.
  if (progress_ && report_ && report_->SectionCount() > 0)
    progress_->SetPosition(std::min(100, sectionsPlaced_ * 100 / (2 * report_->SectionCount())));
}

int PrintLayout::LayOutContents() {
  const std::size_t first = pages_.size();
  NewPage();
  int y = DrawHeader(0);
  const int bottom = BottomLimit();
  AddText(kLeftColumn, y, header_.contents);
  AddRightText(kTotalColumn, y, header_.contentsPage);
  y += 2 * Pitch();
  bool linePlaced = false;  // a page always takes a line, however little room it has
  auto nextLine = [&] {
    if (linePlaced && y >= bottom) {
      NewPage();
      y = DrawHeader(0);
      linePlaced = false;
    }
  };
  for (const TocEntry& entry : report_->Toc()) {
    // One blank line before the entry plus its title lines, so its last line starts (lines - 1)
    // pitches below y. An entry without a title still takes a line for its number.
    const int lines = 1 + std::max<int>(1, static_cast<int>(entry.title.size()));
    // An entry stays together unless it is taller than a page.
    if (linePlaced && y + (lines - 1) * Pitch() >= bottom) {
      NewPage();
      y = DrawHeader(0);
      linePlaced = false;
    }
    y += Pitch();
    // Called before the OZ is recorded, so that a page break cannot part it from the first title
    // line.
    nextLine();
    AddText(kLeftColumn, y, entry.oz);
    const std::size_t titleLines = std::max<std::size_t>(1, entry.title.size());
    for (std::size_t i = 0; i < titleLines; ++i) {
      nextLine();
      if (i < entry.title.size()) AddText(kTextColumn, y, entry.title[i]);
      if (i + 1 == titleLines) AddRightText(kTotalColumn, y, std::to_string(entry.page));
      y += Pitch();
      linePlaced = true;
    }
  }
  // The count does not depend on the page numbers in the entries, so BeginPrint can measure the
  // contents before those are final.
  return static_cast<int>(pages_.size() - first);
}

void PrintLayout::LayOutTitlePage() {
  NewPage();
  int y = DrawHeader(1);
  const int bottom = BottomLimit();
  bool linePlaced = false;
  for (const TitleRow& row : report_->TitleRows()) {
    const std::size_t lines = std::max<std::size_t>(1, row.values.size());
    for (std::size_t i = 0; i < lines; ++i) {
      // The check for linePlaced keeps a page with no room from starting new pages without end. A
      // row may break between its values; label and right text stay with the first.
      if (linePlaced && y >= bottom) {
        NewPage();
        y = DrawHeader(1);
        linePlaced = false;
      }
      if (i == 0) {
        AddText(kLeftColumn, y, row.label);
        AddRightText(kTotalColumn, y, row.right);
      }
      if (i < row.values.size()) AddText(kTitleValueColumn, y, row.values[i]);
      y += Pitch();
      linePlaced = true;
    }
  }
}

void PrintLayout::LayOutItems(bool final) {
  PrintPage* page = &NewPage();
  int y = DrawHeader(2);
  const int bottom = BottomLimit();
  bool pageEmpty = true;
  for (ReportItem& item : report_->Items()) {
    const Block& block = item.block;
    const int count = block.LineCount();
    int next = 0;
    while (next < count) {
      LineRange fit{next, count - 1, bottom, 0};
      // Measured first in both passes, so the decision where to split is the same in each.
      PlaceBlock(block, y, 0, fit);
      const int remaining = count - next;
      int take = 0;
      if (fit.fitted >= remaining)
        take = remaining;
      else if (fit.fitted > kMinSplitLines)
        take = fit.fitted;
      else if (pageEmpty)
        take = std::max(fit.fitted, 1);  // the page has no more room than this
      if (take > 0) {
        // Noted in the counting pass only; BeginPrint corrects these numbers before the contents
        // are recorded.
        if (next == 0 && item.tocEntry >= 0 && !final)
          report_->Toc()[static_cast<std::size_t>(item.tocEntry)].page = page->number;
        if (next > 0) AddText(kLeftColumn, y, "...");
        // No bottom, since take has settled the number of lines and the one line forced onto an
        // empty page must be placed too.
        LineRange put{next, next + take - 1, INT_MAX, 0};
        y = PlaceBlock(block, y, final ? 1 : 0, put);
        next += take;
        pageEmpty = false;
        if (next == count) {
          y += kItemGap;
          break;
        }
        // Set before NewPage, which may hand this page to the sink.
        page->continued = true;
        page->continuedLines = next;
      }
      // Taken anew because the old pointer may dangle once pages_ has grown.
      page = &NewPage();
      y = DrawHeader(2);
      pageEmpty = true;
    }
    if (item.kind == ReportItem::kSection) SectionPlaced();
  }
}

int PrintLayout::Paginate(bool final) {
  pages_.clear();
  commands_.clear();
  text_.clear();
  recording_ = final;
  if (final) {
    // The pages of the first pass tell how much the final one records: the lines of every
    // block and some 40 texts and lines of frame on every page.
    std::size_t lines = 0, text = 0;
    for (const ReportItem& item : report_->Items()) {
      lines += static_cast<std::size_t>(item.block.LineCount());
      text += item.block.TextSize();
    }
    const std::size_t frames = static_cast<std::size_t>(totalPages_) + 1;
    if (!sink_) Reserve(2 * lines + 40 * frames, text + 500 * frames);
    LayOutContents();
  } else {
    // Blank pages stand in for the contents, so the pages after them get their numbers from the
    // size of pages_ as usual.
    for (int i = 0; i < contentsPages_; ++i) NewPage();
  }
  LayOutTitlePage();
  LayOutItems(final);
  HandOnLastPage();
  return PageCount();
}

bool PrintLayout::BeginPrint(const GaebTree& tree, int deviceWidth, int deviceHeight, document::DocumentHost* host) {
  EndPrint();
  if (!document::FindLV(tree)) return false;
  // Must come before the report is built, which is given the metrics created here.
  SetDevice(deviceWidth, deviceHeight);
  report_ = std::make_unique<Report>(tree, options_, *metrics_);
  header_ = report_->Header();
  if (host && report_->SectionCount() > 10) {
    progress_ = host->OpenProgress(PrintText(kTextPreparing));
    if (progress_) progress_->SetRange(0, 100);
  }
  // Pass one finds the page of every section with one page of contents assumed; the
  // contents then tell how many pages they take, which shifts every page after them.
  contentsPages_ = 1;
  const int passOnePages = Paginate(false);
  pages_.clear();
  commands_.clear();
  text_.clear();
  recording_ = false;
  // Run with recording off, just for the number of pages.
  const int contents = LayOutContents();
  // If pass one made 10 pages and the contents take 3, a section noted on page 4 moves to page 6
  // and the total becomes 3 + 10 - 1 = 12.
  for (TocEntry& entry : report_->Toc()) entry.page += contents - contentsPages_;
  contentsPages_ = contents;
  totalPages_ = contents + passOnePages - 1;
  report_->SetPageCount(totalPages_);
  // The footers and the contents read the total and the shifted page numbers, so both must be
  // settled by now.
  Paginate(true);
  // The recorded pages hold their own copies of the texts, so they outlive the report.
  report_.reset();
  progress_.reset();
  return true;
}

// Keeps the sink, metrics and header; BeginPrint calls this first so that the counters start at 0.
void PrintLayout::EndPrint() {
  pages_.clear();
  commands_.clear();
  text_.clear();
  report_.reset();
  progress_.reset();
  totalPages_ = 0;
  sectionsPlaced_ = 0;
}

}  // namespace kalvora::print
