// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Report.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "print/Texts.h"
#include "toolbox/Rtf.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::print {

namespace {

// Markup tokens that split a printed row into fields. In the rows built here kTab0 and kTab1 carry
// numbers and titles, kTab2 quantities, kTab2L units and discount labels, kTab3 unit prices and
// kTab4 totals; kRule stands at the start of a row.
constexpr const char* kTab0 = ".#tab0.";
constexpr const char* kTab1 = ".#tab1.";
constexpr const char* kTab2 = ".#tab2.";
constexpr const char* kTab2L = ".#tab2L.";
constexpr const char* kTab3 = ".#tab3.";
constexpr const char* kTab4 = ".#tab4.";
constexpr const char* kTabStop = ".#tabstop.";
constexpr const char* kRule = ".#line.";

// A copy: the report keeps texts in its rows while the tree may change.
std::string Text(const GaebObject* o, MemberId member) { return std::string(o ? o->MemberText(member) : ""); }
// A null object, a missing member and an empty text all count as not given. A stored "0" counts as
// given.
bool Has(const GaebObject* o, MemberId member) { return !Text(o, member).empty(); }
// Flags match as a single letter in either case: "J" and "j" are both yes, while "ja" or an empty
// text is not.
bool IsLetter(const GaebObject* o, MemberId member, char lower) {
  const std::string_view t = o ? o->MemberText(member) : std::string_view();
  return t.size() == 1 && AsciiLower(t[0]) == lower;
}
bool IsYes(const GaebObject* o, MemberId member) { return IsLetter(o, member, 'j'); }
Decimal Number(const GaebObject* o, MemberId member) { return Decimal::ParseStored(Text(o, member)); }
// An amount as printed: two decimals; one that is no number prints as nothing.
std::string Amount(const Decimal& x) { return x.Format(2); }
// A missing member also gives 0, so where 0 has a meaning of its own, as in the running numbers of
// base and alternative items, callers ask Has first.
long long Integer(const GaebObject* o, MemberId member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? e->Integer() : 0;
}
std::string Plain(const GaebObject* o, MemberId member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? PlainText(*e) : std::string();
}

// The parts may be views of temporaries in the caller's expression; they live until that
// expression ends, and the result owns its own copy of them.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// The parts given, with the separator only between parts that are there: an address without
// its street prints "79100 Freiburg", not ", 79100 Freiburg".
std::string JoinGiven(std::initializer_list<std::string_view> parts, std::string_view separator) {
  std::string s;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!s.empty()) s += separator;
    s += p;
  }
  return s;
}

// One markup field: the marker, the texts escaped, the end of the field.
void Field(std::string& line, const char* marker, std::initializer_list<std::string_view> parts) {
  line += marker;
  for (std::string_view p : parts) AppendEscaped(line, p);
  line += kTabStop;
}

// Null passes through, so lookups can be chained: an award without a bidder ends in a null
// address, which then reads as empty texts.
GaebObject* Child(const GaebObject* o, KindId kind) { return o ? o->Slot(kind) : nullptr; }
// A next node that is not an object ends the chain like a missing one, so loops over repeated
// parts need no cast or check of their own.
GaebObject* NextOfKind(const GaebObject& o) {
  GaebNode* n = o.NextOfKind();
  return n && n->IsObject() ? static_cast<GaebObject*>(n) : nullptr;
}

// The texts the report repeats, read once from the string table.
struct Texts {
  std::string marker = PrintText(kTextMarker);
  std::string discount = PrintText(kTextDiscount);
  std::string unitPriceOnly = PrintText(kTextUnitPriceOnly);
  std::string columnOz = PrintText(kTextColumnOz);
  std::string notFound = PrintText(kTextNotFound);
  std::string lumpSum = PrintText(kTextLumpSum);
  std::string total = PrintText(kTextColumnTotal);
  std::string sum = PrintText(kTextSum);
};

}  // namespace

// Builds the blocks of the items; one per report.
class Report::Builder {
 public:
  // Holds references into the report, so a builder lives no longer than the Report constructor or
  // SetPageCount call that makes it. The position index serves the lookup of surcharged positions,
  // and the mask formats every OZ that is printed.
  Builder(Report& report, const GaebObject& lv)
      : r_(report),
        o_(report.options_),
        m_(report.metrics_),
        totals_(report.totals_),
        lv_(lv),
        info_(lv.Slot(kinds::LV::LVInfo)),
        positions_(document::MakePositionIndex(lv)),
        oz_(lv) {
    currency_ = document::Currency(r_.tree_);
    const Decimal ust = Number(info_, members::LVInfo::USt);
    // The LV's own rate counts only if it is a number other than zero. With USt "0" and a default
    // of "19", 19 is both charged and printed.
    const bool own = ust.IsValid() && !ust.IsZero();
    vatRate_ = own ? ust : Decimal::ParseStored(o_.defaultVatRate);
    // Rate and text are chosen by the same test, so the percentage shown in the summary belongs to
    // the amounts. The summary prints this text as it was stored, while the title page prints the
    // parsed rate with two decimals.
    vatText_ = own ? Text(info_, members::LVInfo::USt) : o_.defaultVatRate;
  }

  void Header();
  void TitlePage();
  void Walk();
  Block Summary(int pages);

 private:
  void Add(ReportItem::Kind kind, Block block, int toc = -1) {
    // Blocks without any line are dropped here, so callers can build a block without checking
    // whether the options left anything in it. A hint whose texts are both switched off and that
    // has no catalogue number leaves no item.
    if (block.Empty()) return;
    r_.items_.push_back({kind, toc, std::move(block)});
  }
  // A marker line: "*** " and the parts.
  void Marker(Block& b, std::initializer_list<std::string_view> parts) {
    marker_.clear();
    // Joined at once because the parts may view temporaries of the calling expression. The buffer
    // is shared by all markers and refilled from empty each time.
    for (std::string_view part : parts) marker_ += part;
    b.AddText({t_.marker, marker_});
  }
  void Description(Block& b, const GaebObject* beschreibung);
  void LongText(Block& b, GaebElement* e);
  void Section(const GaebObject& s);
  void SectionSum(const GaebObject& s);
  void ItemMarkers(Block& b, const GaebObject& p, bool position);
  void Position(const GaebObject& p);
  void Surcharge(const GaebObject& z);
  void SurchargedPositions(Block& b, const GaebObject& z);
  void Execution(const GaebObject& a);
  void Row(std::string label, std::string value = std::string(), std::string right = std::string());
  // A sum as the recalculation leaves it (worked out for the report, the tree unchanged).
  std::string Total(const GaebObject* o, MemberId member) const {
    // Sums come from the totals worked out for this report, not from the members stored in the
    // tree, which may be out of date.
    return o ? std::string(totals_.Text(*o, member)) : std::string();
  }
  void WrappedRow(std::string label, std::string_view value);

  Report& r_;
  const PrintOptions& o_;
  const TextMetrics& m_;
  const document::ComputedTotals& totals_;
  const GaebObject& lv_;
  // Null where the LV has no LVInfo. Text, Has and Total accept that, but the code that passes it
  // by reference to totals_ has to check it first.
  GaebObject* info_;
  document::PositionIndexPtr positions_;
  catalogue::OzMask oz_;
  Texts t_;
  std::string marker_, line_;  // reused for the lines being put together
  std::string currency_;
  Decimal vatRate_;
  std::string vatText_;
};

void Report::Builder::Header() {
  PageHeader& h = r_.header_;
  GaebObject* vergabe = r_.tree_.Slot(kinds::GAEB::Vergabe);
  GaebObject* bidder = Child(Child(vergabe, kinds::Vergabe::AN), kinds::AN::Adresse);
  GaebObject* client = Child(Child(vergabe, kinds::Vergabe::AG), kinds::AG::Adresse);
  GaebObject* project = r_.tree_.Slot(kinds::GAEB::PrjInfo);
  h.name1 = Text(bidder, members::Adresse::Name1);
  h.name2 = Text(bidder, members::Adresse::Name2);
  // Joined in two steps, so that each separator depends on its own neighbours: "Ring 1", "79100"
  // and "Freiburg" give "Ring 1, 79100 Freiburg", and without the postcode "Ring 1, Freiburg".
  h.address = JoinGiven({Text(bidder, members::Adresse::Strasse),
                         JoinGiven({Text(bidder, members::Adresse::PLZ), Text(bidder, members::Adresse::Ort)}, " ")},
                        ", ");
  h.title = o_.title;
  h.labels[0] = PrintText(kTextHeaderProject);
  h.labels[1] = PrintText(kTextHeaderLv);
  h.labels[2] = PrintText(kTextHeaderClient);
  // The page header has one line per value, so name and description are fitted to the width here,
  // while the title page wraps the same description over several lines.
  h.values[0] = m_.FitText(Join({Text(project, members::PrjInfo::Name), "  ", Plain(project, members::PrjInfo::Bez)}),
                           kTextWidth);
  h.values[1] =
      m_.FitText(Join({Text(info_, members::LVInfo::Name), "  ", Plain(info_, members::LVInfo::Bez)}), kTextWidth);
  h.values[2] = Text(client, members::Adresse::Name1);
  const int columns[] = {kTextColumnOz, kTextColumnDescription, kTextColumnQuantity, kTextColumnUnitPrice,
                         kTextColumnTotal};
  for (int i = 0; i < 5; ++i) h.columns[i] = PrintText(columns[i]);
  h.currency = PrintText(kTextColumnCurrency) + currency_;
  h.pageOf = PrintText(kTextFooterPage);
  h.contents = PrintText(kTextContents);
  h.contentsPage = PrintText(kTextContentsPage);
  h.date = o_.date;
}

void Report::Builder::Row(std::string label, std::string value, std::string right) {
  TitleRow row{std::move(label), {}, std::move(right)};
  // An empty value leaves the list of values empty instead of adding an empty line. Row with an
  // empty label alone gives the blank rows between the groups of the title page.
  if (!value.empty()) row.values.push_back(std::move(value));
  r_.titleRows_.push_back(std::move(row));
}

void Report::Builder::WrappedRow(std::string label, std::string_view value) {
  TitleRow row{std::move(label), {}, {}};
  // Wrap hands over one line at a time as a view, and emplace_back copies it into the row. The row
  // is moved into the report only after the last line has arrived.
  m_.Wrap(value, kValueWidth, [&row](std::string_view line) { row.values.emplace_back(line); });
  r_.titleRows_.push_back(std::move(row));
}

void Report::Builder::TitlePage() {
  GaebObject* vergabe = r_.tree_.Slot(kinds::GAEB::Vergabe);
  GaebObject* award = Child(vergabe, kinds::Vergabe::VergabeInfo);
  GaebObject* client = Child(Child(vergabe, kinds::Vergabe::AG), kinds::AG::Adresse);
  GaebObject* project = r_.tree_.Slot(kinds::GAEB::PrjInfo);

  Row(PrintText(kTextProjectData));
  WrappedRow(PrintText(kTextProjectBez), Plain(project, members::PrjInfo::Bez));
  Row(PrintText(kTextProjectName), Text(project, members::PrjInfo::Name));
  Row(std::string());
  Row(PrintText(kTextAwardData));
  const long long kind = Integer(award, members::VergabeInfo::Art);
  // The texts of the seven kinds must have consecutive ids in this order, because the id is
  // computed: kind 3 gives kTextAwardKind1 + 2. A missing kind, or one outside 1 to 7, prints the
  // text for none.
  Row(PrintText(kTextAwardKind), PrintText(Has(award, members::VergabeInfo::Art) && kind >= 1 && kind <= 7
                                               ? kTextAwardKind1 + static_cast<int>(kind) - 1
                                               : kTextAwardKindNone));
  Row(PrintText(kTextAwardPlace), Text(award, members::VergabeInfo::AbgabeOrt));
  Row(PrintText(kTextAwardOpeningDate), Text(award, members::VergabeInfo::ErDatum));
  Row(PrintText(kTextAwardOpeningTime), Text(award, members::VergabeInfo::ErUhrzeit));
  Row(PrintText(kTextAwardDeadline), Text(award, members::VergabeInfo::ZusEnde));
  Row(PrintText(kTextAwardSchedule));
  Row(PrintText(kTextAwardStart), Text(award, members::VergabeInfo::AusfBeginn));
  Row(PrintText(kTextAwardEnd), Text(award, members::VergabeInfo::AusfEnde));
  Row(std::string());
  Row(PrintText(kTextClientData));
  Row(PrintText(kTextHeaderClient), Text(client, members::Adresse::Name1));
  Row(PrintText(kTextClientName2), Text(client, members::Adresse::Name2));
  Row(PrintText(kTextClientStreet), Text(client, members::Adresse::Strasse));
  Row(PrintText(kTextClientTown),
      JoinGiven({Text(client, members::Adresse::PLZ), Text(client, members::Adresse::Ort)}, " "));
  Row(std::string());
  Row(PrintText(kTextLvData));
  WrappedRow(PrintText(kTextLvBez), Plain(info_, members::LVInfo::Bez));
  Row(PrintText(kTextLvName), Text(info_, members::LVInfo::Name));
  Row(std::string());

  // Without prices, or without LVInfo, the three rows still appear and show just the currency in
  // the amount column.
  std::string sum = currency_, vat = currency_, gross = currency_;
  if (o_.prices && info_) {
    // A lump sum takes the place of the sum after discount and is labelled as such. VAT and gross
    // come from totals_ with the same rate as in the closing summary, so both places show the same
    // amounts.
    sum = Has(info_, members::LVInfo::SummePsch)
              ? Join({t_.lumpSum, ": ", Text(info_, members::LVInfo::SummePsch), " ", currency_})
              : Join({Total(info_, members::LVInfo::SummeNachNL), " ", currency_});
    vat = Join({Amount(totals_.VatAmount(*info_, vatRate_)), " ", currency_});
    gross = Join({totals_.GrossAmountText(*info_, vatRate_), " ", currency_});
  }
  Row(PrintText(kTextBidSum), std::string(), sum);
  Row(FillFormat(PrintText(kTextVatLine), {Amount(vatRate_)}), std::string(), vat);
  Row(PrintText(kTextBidSumGross), std::string(), gross);
}

// Serves short and long texts alike, in three ways: a text with completions is shown in its
// display form, RTF is converted to plain lines, and other text is wrapped as it stands.
void Report::Builder::LongText(Block& b, GaebElement* e) {
  if (!e) return;
  // Completion markup never reaches paper as code: a text holding completions of the owner
  // or the bidder prints them as "[label[value]tail]", whatever its flags announce.
  // The list is parsed for the page and dropped: kept with every long text of a large LV it
  // would hold as much again as the texts. So is the text shown: of its lines, only those
  // with a completion in them are kept as copies, the others are the tree's text.
  if (e->Kind() == KindLongText && e->Text().find('[') != std::string_view::npos) {
    catalogue::CompletionList list(static_cast<LongTextElement&>(*e));
    for (int i = 0; i < list.SegmentCount(); ++i)
      if (list.IsCompletion(i)) {
        // The display text covers the whole element, so the first completion found settles the
        // matter and the function returns. A text with brackets but no completion falls through to
        // the two ways below.
        const std::string shown = list.CompletionDisplayText();
        b.AddWrappedFrom(TrimWhitespace(shown), e->Text(), m_, kTextWidth);
        return;
      }
  }
  // Converted RTF is a new string that ends with this statement, so its lines are stored with the
  // block. Plain text lives in the tree, and the block may point into it, which is why the tree
  // must stay unchanged while the report lives.
  if (IsRtf(e->Text())) {
    b.AddWrapped(TrimWhitespace(MultiLineText(*e)), m_, kTextWidth);
  } else {
    b.AddWrappedView(TrimWhitespace(e->Text()), m_, kTextWidth);
  }
}

// Used for positions, sub-descriptions, surcharges, hints and executions, so the switches for
// short and long text act on all of them from here. Catalogue references print whatever the
// switches say.
void Report::Builder::Description(Block& b, const GaebObject* d) {
  if (!d) return;
  bool header = false;
  for (MemberId number : {members::Beschreibung::TLKNr, members::Beschreibung::StLNr}) {
    if (Has(d, number)) {
      b.AddTextView(Text(d, number));
      header = true;
    }
  }
  if (GaebObject* kat = Child(Child(d, kinds::Beschreibung::STLBBau), kinds::STLBBau::STLBBauKat)) {
    std::string reference;
    namespace K = members::STLBBauKat;
    for (MemberId part : {K::KatName, K::VersMonat, K::VersJahr, K::LB, K::Gruppe, K::Kgr}) {
      if (!Has(kat, part)) continue;
      // The space goes in front of a part only when something precedes it, so the parts "A", empty
      // and "B" give "A B" without a double gap.
      if (!reference.empty()) reference += ' ';
      reference += Text(kat, part);
    }
    if (!reference.empty()) {
      b.AddText(reference);
      header = true;
    }
  }
  // One blank line separates the references from the texts, however many references there are.
  // Without references the text starts on the block's first line.
  if (header) b.AddEmpty();
  if (o_.shortText) LongText(b, d->FindMember(members::Beschreibung::Kurztext));
  if (o_.longText) LongText(b, d->FindMember(members::Beschreibung::Langtext));
}

void Report::Builder::Section(const GaebObject& s) {
  Block b(r_.store_);
  b.SetLead(oz_.Format(Text(&s, members::LVBereich::OZ)));
  if (Has(&s, members::LVBereich::ZZVLfdNr)) {
    const long long running = Integer(&s, members::LVBereich::ZZVLfdNr);
    // Running number 0 marks the base section of its group and a positive one an alternative:
    // number 2 in group 5 prints "2.", the text for an alternative and "5". A negative number
    // prints no marker.
    if (running == 0)
      Marker(b, {PrintText(kTextBaseSection), " ", Text(&s, members::LVBereich::ZZVGruppeNr)});
    else if (running > 0)
      Marker(b, {Text(&s, members::LVBereich::ZZVLfdNr), ". ", PrintText(kTextAlternativeSection), " ",
                 Text(&s, members::LVBereich::ZZVGruppeNr)});
  }
  if (IsLetter(&s, members::LVBereich::Beauftragt, 'b')) Marker(b, {PrintText(kTextAwarded)});
  if (IsLetter(&s, members::LVBereich::Beauftragt, 'z')) Marker(b, {PrintText(kTextDeferred)});
  if (IsYes(&s, members::LVBereich::Entf)) Marker(b, {PrintText(kTextSectionRemoved)});
  for (GaebObject* k = s.Slot(kinds::LVBereich::KatZuord); k; k = NextOfKind(*k))
    Marker(b, {PrintText(kTextAssignment), ": ", Text(k, members::KatZuord::KatTyp), " ",
               Text(k, members::KatZuord::KatName), " ", Text(k, members::KatZuord::KatSchl)});
  const std::string title = Plain(&s, members::LVBereich::Bez);
  b.AddWrapped(title, m_, kTextWidth);
  // A section without markers and title would have no line, and Add would drop its block. The
  // blank line keeps it, so that the contents entry made below has an item to refer to.
  if (b.Empty()) b.AddEmpty();

  // Copies the lead before the block is moved away at the end. The page stays 0 here, since pages
  // are not laid out yet.
  TocEntry entry{b.Lead(), {}, 0};
  m_.Wrap(title, kTitleWidth, [&entry](std::string_view line) { entry.title.emplace_back(line); });
  r_.toc_.push_back(std::move(entry));
  ++r_.sections_;
  // The entry has just been appended, so its index is the size less one: the first section gets 0.
  // An index stays valid when the vector grows, which a pointer to the entry would not.
  Add(ReportItem::kSection, std::move(b), static_cast<int>(r_.toc_.size()) - 1);
}

// Called by Walk once everything inside the section has been visited, so the sum follows the last
// position and the sums of nested sections.
void Report::Builder::SectionSum(const GaebObject& s) {
  if (!o_.prices) return;
  Block b(r_.store_);
  std::string& line = line_;
  line.assign(kRule);
  Field(line, kTab1,
        {t_.sum, " ", oz_.Format(Text(&s, members::LVBereich::OZ)), " ",
         m_.FitText(Plain(&s, members::LVBereich::Bez), kTitleWidth)});
  // A section outside a priced context keeps its row with number and title but gets no amount.
  if (document::IsPricedContext(s)) Field(line, kTab4, {Total(&s, members::LVBereich::Summe)});
  b.AddMarkup(line);
  // A lump sum replaces the discount rows: where one is stored, neither the discount nor the sum
  // after it is printed, even if discounts are stored as well.
  if (Has(&s, members::LVBereich::SummePsch)) {
    line.clear();
    Field(line, kTab2L, {t_.lumpSum});
    Field(line, kTab4, {Text(&s, members::LVBereich::SummePsch)});
    b.AddMarkup(line);
  } else if (Has(&s, members::LVBereich::NachlassAbs) || Has(&s, members::LVBereich::NachlassProz)) {
    // Only the discount the section's sum takes off: the absolute one when both are set.
    line.clear();
    // The absolute discount is printed as stored, while a percentage shows its rate in the label
    // and the amount worked out by totals_ in the total column.
    if (Has(&s, members::LVBereich::NachlassAbs)) {
      Field(line, kTab2L, {t_.discount, " ( ", currency_, " )"});
      Field(line, kTab4, {Text(&s, members::LVBereich::NachlassAbs)});
    } else {
      Field(line, kTab2L, {t_.discount, " ( ", Text(&s, members::LVBereich::NachlassProz), " % )"});
      Field(line, kTab4, {Amount(totals_.PercentDiscount(s))});
    }
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab2L, {t_.total});
    Field(line, kTab4, {Total(&s, members::LVBereich::SummeNachNL)});
    b.AddMarkup(line);
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::ItemMarkers(Block& b, const GaebObject& p, bool position) {
  // Surcharge positions come through here too, with position false, and then the lead description
  // is not asked for. All other markers are shared by both types.
  if (position && IsYes(&p, members::Position::LeitBeschr)) Marker(b, {PrintText(kTextLeadDescription)});
  if (Has(&p, members::Position::BezugAusfNr))
    Marker(b, {PrintText(kTextPerExecution), " ", Text(&p, members::Position::BezugAusfNr)});
  // Given is tested apart from the value, because a missing number also reads as 0 and would turn
  // an ordinary position into a base position.
  if (Has(&p, members::Position::ZZLfdNr)) {
    const long long running = Integer(&p, members::Position::ZZLfdNr);
    if (running == 0)
      Marker(b, {PrintText(kTextBasePosition), " ", Text(&p, members::Position::ZZGruppeNr)});
    else if (running > 0)
      Marker(b, {PrintText(kTextAlternativePosition), " ", Text(&p, members::Position::ZZLfdNr), " ",
                 PrintText(kTextAlternativeTo), " ", Text(&p, members::Position::ZZGruppeNr)});
  }
  if (IsLetter(&p, members::Position::Bedarf, 'e')) Marker(b, {PrintText(kTextContingencyWithoutTotal)});
  if (IsLetter(&p, members::Position::Bedarf, 'm')) Marker(b, {PrintText(kTextContingencyWithTotal)});
  if (IsYes(&p, members::Position::Entf)) Marker(b, {PrintText(kTextPositionRemoved)});
}

void Report::Builder::Position(const GaebObject& p) {
  Block b(r_.store_);
  b.SetLead(oz_.Format(Text(&p, members::Position::OZ)));
  ItemMarkers(b, p, true);
  Description(b, p.Slot(kinds::Position::Beschreibung));
  if (IsYes(&p, members::Position::FrMenge)) Marker(b, {PrintText(kTextFreeQuantity)});
  if (o_.prices && IsYes(&p, members::Position::EPAufgl)) {
    b.AddText(PrintText(kTextPriceComponents));
    namespace I = members::LVInfo;
    namespace P = members::Position;
    const MemberId names[] = {I::BezEPAnteil1, I::BezEPAnteil2, I::BezEPAnteil3,
                              I::BezEPAnteil4, I::BezEPAnteil5, I::BezEPAnteil6};
    const MemberId amounts[] = {P::EPAnteil1, P::EPAnteil2, P::EPAnteil3, P::EPAnteil4, P::EPAnteil5, P::EPAnteil6};
    const long long shares = Integer(info_, I::AnzEPAnteile);
    // Both limits are needed: the count comes from the file, and the two arrays hold six entries.
    // A count of 9 prints six shares; a count of 0 leaves the heading without any.
    for (int n = 0; n < shares && n < 6; ++n) b.AddText(Join({Text(info_, names[n]), ": ", Text(&p, amounts[n])}));
  }
  std::string& line = line_;
  line.clear();
  // The fields gather in one row: quantity, unit, unit price and, if no discount comes between,
  // the total.
  Field(line, kTab2, {Text(&p, members::Position::Menge)});
  Field(line, kTab2L, {" ", Text(&p, members::Position::ME)});
  if (o_.prices) Field(line, kTab3, {Text(&p, members::Position::EP)});
  // With a discount the quantity row is closed here and a new row begins with the percentage, so
  // the total stands beside the discount instead of the unit price.
  if (const Decimal n = Number(&p, members::Position::NachlassProz); !n.IsValid() || !n.IsZero()) {
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab2, {t_.discount, " ", Text(&p, members::Position::NachlassProz)});
    Field(line, kTab2L, {" %"});
  }
  if (o_.prices) {
    // The total column says what the sums say: a position left out of them shows its unit
    // price only.
    const bool unitPriceOnly = !document::IsPricedContext(p) || document::IsPositionExcluded(p, true, true);
    Field(line, kTab4,
          {unitPriceOnly ? std::string_view(t_.unitPriceOnly) : std::string_view(Text(&p, members::Position::GB))});
  }
  b.AddMarkup(line);
  for (GaebObject* u = p.Slot(kinds::Position::UnterBeschr); u; u = NextOfKind(*u)) {
    b.AddEmpty();
    Marker(b, {PrintText(kTextSubDescription), " ", Text(u, members::UnterBeschr::UbNr)});
    Description(b, u->Slot(kinds::UnterBeschr::Beschreibung));
    // A sub-description prints its own quantity only if one of these two flags is yes; a quantity
    // stored without them does not appear.
    if (IsYes(u, members::UnterBeschr::FrMenge) || IsYes(u, members::UnterBeschr::MeAng)) {
      line.clear();
      Field(line, kTab2, {Text(u, members::UnterBeschr::Menge)});
      Field(line, kTab2L, {" ", Text(u, members::UnterBeschr::ME)});
      b.AddMarkup(line);
    }
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::SurchargedPositions(Block& b, const GaebObject& z) {
  // The number is formatted by the LV's mask in both cases, and one that leads to no position gets
  // the text for not found appended instead of being left out.
  auto ozLine = [&](std::string_view raw, bool found) {
    b.AddText({t_.columnOz, ": ", oz_.Format(raw), found ? "" : " ", found ? std::string_view() : t_.notFound});
  };
  const std::string& kind = Text(&z, members::ZuschlPosition::ZuschlArt);
  if (EqualsNoCase(kind, "P")) {
    for (GaebNode* n = z.Slot(kinds::ZuschlPosition::ZuschlTMenge); n; n = n->NextOfKind()) {
      auto& part = static_cast<GaebObject&>(*n);
      const std::string& oz = Text(&part, members::ZuschlTMenge::OZ);
      GaebObject* p = document::FindPosition(*positions_, oz);
      // When the position exists, its own OZ is printed and not the spelling used in the
      // reference. Otherwise the reference is all there is to show.
      ozLine(p ? std::string_view(Text(p, members::Position::OZ)) : std::string_view(oz), p != nullptr);
    }
    return;
  }
  // "A" lists all preceding positions and "Z" those marked Bezuschl, both among the siblings of
  // the surcharge. Any other kind lists nothing.
  const bool all = EqualsNoCase(kind, "A");
  if (!all && !EqualsNoCase(kind, "Z")) return;
  // Walked backwards as the surcharge's base is, listed in document order. Kind "Z" ends at
  // the first surcharge position met after a position, where its base ends too.
  std::vector<const GaebObject*> listed;
  bool positionPassed = false;
  for (GaebNode* n = z.PreviousSibling(); n; n = n->PreviousSibling()) {
    if (n->TypeId() == kTypePosition) {
      auto& p = static_cast<GaebObject&>(*n);
      if (all || IsYes(&p, members::Position::Bezuschl)) listed.push_back(&p);
      // Set by unmarked positions too. With siblings P1, S1, P2, S2 and S3, kind "Z" on S3 passes
      // over S2, because no position has been met yet, takes P2 if it is marked, and stops at S1,
      // so P1 is not listed.
      positionPassed = true;
    } else if (n->TypeId() == kTypeZuschlPosition && !all && positionPassed) {
      break;
    }
  }
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) ozLine(Text(*it, members::Position::OZ), true);
}

void Report::Builder::Surcharge(const GaebObject& z) {
  Block b(r_.store_);
  b.SetLead(oz_.Format(Text(&z, members::ZuschlPosition::OZ)));
  Marker(b, {PrintText(kTextSurchargePosition)});
  ItemMarkers(b, z, false);
  Description(b, z.Slot(kinds::ZuschlPosition::Beschreibung));
  b.AddText(PrintText(kTextSurchargeOn));
  SurchargedPositions(b, z);
  if (o_.prices) {
    std::string line;
    Field(line, kTab1,
          {PrintText(kTextSurchargeBase), " ", Total(&z, members::ZuschlPosition::GBZuschl), " ", currency_});
    Field(line, kTab3, {Text(&z, members::ZuschlPosition::Zuschlag), " %"});
    // A contingency item without total, or a removed one, still shows its base and percentage but
    // leaves the total column empty.
    if (!IsLetter(&z, members::ZuschlPosition::Bedarf, 'e') && !IsYes(&z, members::ZuschlPosition::Entf))
      Field(line, kTab4, {Total(&z, members::ZuschlPosition::GB)});
    b.AddMarkup(line);
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::Execution(const GaebObject& a) {
  Block b(r_.store_);
  Marker(b, {PrintText(kTextExecution), " ", Text(&a, members::AusfBeschr::AusfNr)});
  if (Has(&a, members::AusfBeschr::AusfBez)) b.AddTextView(Text(&a, members::AusfBeschr::AusfBez));
  // An execution may hold several descriptions, and they all go into this one block, in their
  // order.
  for (GaebObject* d = a.Slot(kinds::AusfBeschr::Beschreibung); d; d = NextOfKind(*d)) Description(b, d);
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::Walk() {
  // Document order over the whole tree, with an explicit stack: a hostile file's depth
  // cannot exhaust the call stack. Items are not entered: their parts print with them.
  struct Frame {
    // The object whose children are being visited, with the child to visit next. The object is
    // kept so that a section's sum can be printed when its children are done.
    const GaebObject* object;
    GaebNode* next;
  };
  std::vector<Frame> stack{{&r_.tree_, r_.tree_.FirstChild()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    GaebNode* n = top.next;
    if (!n) {
      // Reached when an object has no child left. For section 1 holding section 1.1 the items come
      // out as 1, 1.1, its positions, the sum of 1.1, then the sum of 1.
      if (top.object->TypeId() == kTypeLVBereich) SectionSum(*top.object);
      stack.pop_back();
      continue;
    }
    // The frame must move on before the switch below: pushing a child frame can reallocate the
    // stack and leave top dangling, and without the step the same node would come round again.
    top.next = n->NextSibling();
    if (!n->IsObject()) continue;
    // The next object's members are wanted soon: fetch them while this one is worked on.
    if (GaebNode* after = n->NextSibling(); after && after->IsObject()) {
      static_cast<GaebObject*>(after)->PrefetchTable();
      static_cast<GaebObject*>(after)->PrefetchMembers();
    }
    auto& o = static_cast<GaebObject&>(*n);
    switch (o.TypeId()) {
      case kTypeLVBereich:
        Section(o);
        stack.push_back({&o, o.FirstChild()});
        break;
      case kTypePosition: Position(o); break;
      case kTypeZuschlPosition: Surcharge(o); break;
      case kTypeHinweis: {
        Block b(r_.store_);
        Description(b, o.Slot(kinds::Hinweis::Beschreibung));
        Add(ReportItem::kOther, std::move(b));
        break;
      }
      case kTypeAusfBeschr: Execution(o); break;
      case kTypeBeschreibung:
        // Descriptions inside positions, surcharges, hints and executions print with those items,
        // which are not entered. One met by the walk itself prints only if its parent's name
        // begins with an underscore.
        if (o.Parent() && !o.Parent()->Name().empty() && o.Parent()->Name()[0] == '_') {
          Block b(r_.store_);
          Description(b, &o);
          Add(ReportItem::kOther, std::move(b));
        }
        break;
      // The whole subtree is left out of the report by not pushing it.
      case kTypeLosGr: break;
      // Other objects print nothing themselves but are entered, so that items at any depth below
      // them are found.
      default: stack.push_back({&o, o.FirstChild()});
    }
  }
  // The page count is not known before the layout, so the summary is built with 0 for now. It has
  // to be the last item, because SetPageCount looks for it there.
  r_.items_.push_back({ReportItem::kSummary, -1, Summary(0)});
}

Block Report::Builder::Summary(int pages) {
  Block b(r_.store_);
  // Collected first because the last one has to be known: its row carries the rule above the
  // totals. These are the LV's direct sections; nested ones are contained in their sums.
  std::vector<GaebObject*> sections;
  for (GaebObject* s = lv_.Slot(kinds::LV::LVBereich); s; s = NextOfKind(*s)) sections.push_back(s);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    GaebObject& s = *sections[i];
    std::string& line = line_;
    line.assign(i + 1 == sections.size() ? kRule : "");
    Field(line, kTab0, {oz_.Format(Text(&s, members::LVBereich::OZ))});
    Field(line, kTab1, {m_.FitText(Plain(&s, members::LVBereich::Bez), kTitleWidth)});
    // A section that does not count towards the LV's sum is listed without an amount, so the
    // column shows only what is added up. A stored lump sum goes before the computed sum after
    // discount.
    if (o_.prices && document::SectionCounts(s))
      Field(line, kTab4,
            {Has(&s, members::LVBereich::SummePsch) ? Text(&s, members::LVBereich::SummePsch)
                                                    : Total(&s, members::LVBereich::SummeNachNL)});
    b.AddMarkup(line);
  }
  if (o_.prices && info_) {
    std::string line;
    Field(line, kTab0, {PrintText(kTextTotal)});
    Field(line, kTab4, {Total(info_, members::LVInfo::Summe)});
    b.AddMarkup(line);
    // Only the discount the LV's totals take off: the percentage when both are set.
    if (Has(info_, members::LVInfo::NachlassProz)) {
      line.clear();
      Field(line, kTab0,
            {PrintText(kTextLess), " ", Text(info_, members::LVInfo::NachlassProz), PrintText(kTextPercentDiscount)});
      Field(line, kTab4, {Amount(totals_.PercentDiscount(*info_))});
      b.AddMarkup(line);
    } else if (Has(info_, members::LVInfo::NachlassAbs)) {
      line.clear();
      Field(line, kTab0, {PrintText(kTextLessDiscount), " = "});
      Field(line, kTab4, {Text(info_, members::LVInfo::NachlassAbs)});
      b.AddMarkup(line);
    }
    line.clear();
    Field(line, kTab0, {PrintText(kTextPlusVatOn)});
    // Shows the net amount the tax is charged on: the lump sum if there is one, otherwise the sum
    // after discount.
    Field(line, kTab4,
          {Has(info_, members::LVInfo::SummePsch) ? Text(info_, members::LVInfo::SummePsch)
                                                  : Total(info_, members::LVInfo::SummeNachNL)});
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab0, {PrintText(kTextVatAmount), " ", vatText_, " %"});
    Field(line, kTab4, {Amount(totals_.VatAmount(*info_, vatRate_))});
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab4, {totals_.GrossAmountText(*info_, vatRate_)});
    b.AddMarkup(line);
  }
  b.AddText(Join({PrintText(kTextPageRange), " ", std::to_string(pages)}));
  // These clauses belong to a print with short texts alone; with long texts, or with neither, they
  // are left out.
  if (o_.shortText && !o_.longText) {
    b.AddText(PrintText(kTextShortTextClause1));
    b.AddText(PrintText(kTextShortTextClause2));
    b.AddText(PrintText(kTextShortTextClause3));
  }
  b.AddEmpty();
  b.AddEmpty();
  b.AddText(PrintText(kTextSignatureRule));
  b.AddText(PrintText(kTextSignatureCaption));
  return b;
}

Report::Report(const GaebTree& tree, const PrintOptions& options, const TextMetrics& metrics)
    : tree_(tree), options_(options), metrics_(metrics) {
  // Without an LV the report stays empty: no header texts, title rows or items, and SetPageCount
  // then does nothing.
  GaebObject* lv = document::FindLV(tree);
  if (!lv) return;
  // Has to come before the builder's steps, which read these totals for the title page, the
  // section sums and the summary. They are kept in the report, so SetPageCount can use them again.
  document::ComputeLvTotals(tree, totals_);
  Builder builder(*this, *lv);
  builder.Header();
  builder.TitlePage();
  builder.Walk();
}

void Report::SetPageCount(int pages) {
  GaebObject* lv = document::FindLV(tree_);
  // Guards the access to the last item, which may be replaced only if it is the summary.
  if (!lv || items_.empty() || items_.back().kind != ReportItem::kSummary) return;
  Builder builder(*this, *lv);
  // Builds the whole summary again with the real number, from the same tree, options and totals,
  // so nothing but the page count line changes. The item keeps its place and kind; only its block
  // is exchanged.
  items_.back().block = builder.Summary(pages);
}

}  // namespace kalvora::print
