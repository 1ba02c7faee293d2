#include "print/Report.h"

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
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::print {

namespace {

constexpr const char* kTab0 = ".#tab0.";
constexpr const char* kTab1 = ".#tab1.";
constexpr const char* kTab2 = ".#tab2.";
constexpr const char* kTab2L = ".#tab2L.";
constexpr const char* kTab3 = ".#tab3.";
constexpr const char* kTab4 = ".#tab4.";
constexpr const char* kTabStop = ".#tabstop.";
constexpr const char* kRule = ".#line.";

const std::string kNone;

const std::string& Text(const GaebObject* o, std::string_view member) { return o ? o->MemberText(member) : kNone; }
bool Has(const GaebObject* o, std::string_view member) { return !Text(o, member).empty(); }
bool IsLetter(const GaebObject* o, std::string_view member, char lower) {
  const std::string& t = Text(o, member);
  return t.size() == 1 && AsciiLower(t[0]) == lower;
}
bool IsYes(const GaebObject* o, std::string_view member) { return IsLetter(o, member, 'j'); }
double Number(const GaebObject* o, std::string_view member) { return document::ToParsePoint(Text(o, member)); }
long long Integer(const GaebObject* o, std::string_view member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? e->Integer() : 0;
}
std::string Plain(const GaebObject* o, std::string_view member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? PlainText(*e) : std::string();
}
std::string DisplayOz(const GaebNode& node, std::string_view raw) { return catalogue::FormatOZ(node, raw); }

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// One markup field: the marker, the texts escaped, the end of the field.
void Field(std::string& line, const char* marker, std::initializer_list<std::string_view> parts) {
  line += marker;
  for (std::string_view p : parts) AppendEscaped(line, p);
  line += kTabStop;
}

// Trims blanks and line breaks at both ends: stored texts often begin or end with them.
std::string_view Trimmed(std::string_view t) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

// The format with "%.2f" replaced by the amount and "%d" by the numbers in order, "%%" by "%".
std::string Format(std::string_view format, double amount, std::initializer_list<int> numbers = {}) {
  std::string out;
  auto number = numbers.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
    } else if (format.substr(i, 4) == "%.2f") {
      out += document::FormatAmount(amount);
      i += 3;
    } else if (format[i + 1] == 'd') {
      if (number != numbers.end()) out += std::to_string(*number++);
      ++i;
    } else if (format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

GaebObject* Child(const GaebObject* o, std::string_view kind) { return o ? o->Slot(kind) : nullptr; }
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
  Builder(Report& report, GaebObject& lv)
      : r_(report), o_(report.options_), m_(report.metrics_), lv_(lv), info_(lv.Slot("LVInfo")), lookup_(lv) {
    currency_ = document::Currency(r_.tree_);
    const double ust = Number(info_, "USt");
    vatRate_ = ust != 0.0 ? ust : document::ToParsePoint(o_.defaultVatRate);
    vatText_ = ust != 0.0 ? Text(info_, "USt") : o_.defaultVatRate;
  }

  void Header();
  void TitlePage();
  void Walk();
  Block Summary(int pages);

 private:
  void Add(ReportItem::Kind kind, Block block, int toc = -1) {
    if (block.Empty()) return;
    r_.items_.push_back({kind, toc, std::move(block)});
  }
  void Marker(Block& b, std::string_view text) { b.AddText(Join({t_.marker, text})); }
  void Description(Block& b, GaebObject* beschreibung);
  void LongText(Block& b, GaebElement* e, bool completions);
  void Section(GaebObject& s);
  void SectionSum(GaebObject& s);
  void ItemMarkers(Block& b, GaebObject& p, bool position);
  void Position(GaebObject& p);
  void Surcharge(GaebObject& z);
  void SurchargedPositions(Block& b, GaebObject& z);
  void Execution(GaebObject& a);
  void Row(std::string label, std::string value = std::string(), std::string right = std::string());
  void WrappedRow(std::string label, std::string_view value);

  Report& r_;
  const PrintOptions& o_;
  const TextMetrics& m_;
  GaebObject& lv_;
  GaebObject* info_;
  document::PositionLookup lookup_;
  Texts t_;
  std::string currency_;
  double vatRate_ = 0.0;
  std::string vatText_;
};

void Report::Builder::Header() {
  PageHeader& h = r_.header_;
  GaebObject* vergabe = r_.tree_.Slot("Vergabe");
  GaebObject* bidder = Child(Child(vergabe, "AN"), "Adresse");
  GaebObject* client = Child(Child(vergabe, "AG"), "Adresse");
  GaebObject* project = r_.tree_.Slot("PrjInfo");
  h.name1 = Text(bidder, "Name1");
  h.name2 = Text(bidder, "Name2");
  h.address = Join({Text(bidder, "Strasse"), ", ", Text(bidder, "PLZ"), " ", Text(bidder, "Ort")});
  h.title = o_.title;
  h.project = m_.FitText(Join({Text(project, "Name"), "  ", Plain(project, "Bez")}), kTextWidth);
  h.lv = m_.FitText(Join({Text(info_, "Name"), "  ", Plain(info_, "Bez")}), kTextWidth);
  h.client = Text(client, "Name1");
  h.currency = currency_;
  h.date = o_.date;
}

void Report::Builder::Row(std::string label, std::string value, std::string right) {
  TitleRow row{std::move(label), {}, std::move(right)};
  if (!value.empty()) row.values.push_back(std::move(value));
  r_.titleRows_.push_back(std::move(row));
}

void Report::Builder::WrappedRow(std::string label, std::string_view value) {
  TitleRow row{std::move(label), {}, {}};
  m_.Wrap(value, kValueWidth, [&row](std::string_view line) { row.values.emplace_back(line); });
  r_.titleRows_.push_back(std::move(row));
}

void Report::Builder::TitlePage() {
  GaebObject* vergabe = r_.tree_.Slot("Vergabe");
  GaebObject* award = Child(vergabe, "VergabeInfo");
  GaebObject* client = Child(Child(vergabe, "AG"), "Adresse");
  GaebObject* project = r_.tree_.Slot("PrjInfo");

  Row(PrintText(kTextProjectData));
  WrappedRow(PrintText(kTextProjectBez), Plain(project, "Bez"));
  Row(PrintText(kTextProjectName), Text(project, "Name"));
  Row(std::string());
  Row(PrintText(kTextAwardData));
  const long long kind = Integer(award, "Art");
  Row(PrintText(kTextAwardKind),
      PrintText(Has(award, "Art") && kind >= 1 && kind <= 7 ? kTextAwardKind1 + static_cast<int>(kind) - 1
                                                            : kTextAwardKindNone));
  Row(PrintText(kTextAwardPlace), Text(award, "AbgabeOrt"));
  Row(PrintText(kTextAwardOpeningDate), Text(award, "ErDatum"));
  Row(PrintText(kTextAwardOpeningTime), Text(award, "ErUhrzeit"));
  Row(PrintText(kTextAwardDeadline), Text(award, "ZusEnde"));
  Row(PrintText(kTextAwardSchedule));
  Row(PrintText(kTextAwardStart), Text(award, "AusfBeginn"));
  Row(PrintText(kTextAwardEnd), Text(award, "AusfEnde"));
  Row(std::string());
  Row(PrintText(kTextClientData));
  Row(PrintText(kTextHeaderClient), Text(client, "Name1"));
  Row(PrintText(kTextClientName2), Text(client, "Name2"));
  Row(PrintText(kTextClientStreet), Text(client, "Strasse"));
  Row(PrintText(kTextClientTown), Join({Text(client, "PLZ"), " ", Text(client, "Ort")}));
  Row(std::string());
  Row(PrintText(kTextLvData));
  WrappedRow(PrintText(kTextLvBez), Plain(info_, "Bez"));
  Row(PrintText(kTextLvName), Text(info_, "Name"));
  Row(std::string());

  std::string sum = currency_, vat = currency_, gross = currency_;
  if (o_.prices && info_) {
    sum = Has(info_, "SummePsch") ? Join({t_.lumpSum, ": ", Text(info_, "SummePsch"), " ", currency_})
                                  : Join({Text(info_, "SummeNachNL"), " ", currency_});
    vat = Join({document::FormatAmount(document::VatAmount(*info_, vatRate_)), " ", currency_});
    gross = Join({document::GrossAmountText(*info_, vatRate_), " ", currency_});
  }
  Row(PrintText(kTextBidSum), std::string(), sum);
  Row(Format(PrintText(kTextVatLine), vatRate_), std::string(), vat);
  Row(PrintText(kTextBidSumGross), std::string(), gross);
}

void Report::Builder::LongText(Block& b, GaebElement* e, bool completions) {
  if (!e) return;
  if (completions && e->Kind() == KindLongText) {
    b.AddWrapped(Trimmed(static_cast<LongTextElement&>(*e).Completions().CompletionDisplayText()), m_, kTextWidth);
  } else if (IsRtf(e->Text())) {
    b.AddWrapped(Trimmed(MultiLineText(*e)), m_, kTextWidth);
  } else {
    b.AddWrappedView(Trimmed(e->Text()), m_, kTextWidth);
  }
}

void Report::Builder::Description(Block& b, GaebObject* d) {
  if (!d) return;
  bool header = false;
  for (const char* number : {"TLKNr", "StLNr"}) {
    if (Has(d, number)) {
      b.AddTextView(Text(d, number));
      header = true;
    }
  }
  if (GaebObject* kat = Child(Child(d, "STLBBau"), "STLBBauKat")) {
    std::string reference;
    for (const char* part : {"KatName", "VersMonat", "VersJahr", "LB", "Gruppe", "Kgr"}) {
      if (!Has(kat, part)) continue;
      if (!reference.empty()) reference += ' ';
      reference += Text(kat, part);
    }
    if (!reference.empty()) {
      b.AddText(reference);
      header = true;
    }
  }
  if (header) b.AddEmpty();
  if (o_.shortText) LongText(b, d->FindMember("Kurztext"), IsYes(d, "KurztextTA"));
  if (o_.longText) LongText(b, d->FindMember("Langtext"), IsYes(d, "LangtextTA") || IsYes(d, "LangtextTB"));
}

void Report::Builder::Section(GaebObject& s) {
  Block b;
  b.SetLead(DisplayOz(s, Text(&s, "OZ")));
  if (Has(&s, "ZZVLfdNr")) {
    const long long running = Integer(&s, "ZZVLfdNr");
    if (running == 0)
      Marker(b, Join({PrintText(kTextBaseSection), " ", Text(&s, "ZZVGruppeNr")}));
    else if (running > 0)
      Marker(b, Join({Text(&s, "ZZVLfdNr"), ". ", PrintText(kTextAlternativeSection), " ", Text(&s, "ZZVGruppeNr")}));
  }
  if (IsLetter(&s, "Beauftragt", 'b')) Marker(b, PrintText(kTextAwarded));
  if (IsLetter(&s, "Beauftragt", 'z')) Marker(b, PrintText(kTextDeferred));
  if (IsYes(&s, "Entf")) Marker(b, PrintText(kTextSectionRemoved));
  for (GaebObject* k = s.Slot("KatZuord"); k; k = NextOfKind(*k))
    Marker(b, Join({PrintText(kTextAssignment), ": ", Text(k, "KatTyp"), " ", Text(k, "KatName"), " ",
                    Text(k, "KatSchl")}));
  const std::string title = Plain(&s, "Bez");
  b.AddWrapped(title, m_, kTextWidth);
  if (b.Empty()) b.AddEmpty();

  TocEntry entry{b.Lead(), {}, 0};
  m_.Wrap(title, kTitleWidth, [&entry](std::string_view line) { entry.title.emplace_back(line); });
  r_.toc_.push_back(std::move(entry));
  ++r_.sections_;
  Add(ReportItem::kSection, std::move(b), static_cast<int>(r_.toc_.size()) - 1);
}

void Report::Builder::SectionSum(GaebObject& s) {
  if (!o_.prices) return;
  Block b;
  std::string line = kRule;
  Field(line, kTab1,
        {t_.sum, " ", DisplayOz(s, Text(&s, "OZ")), " ", m_.FitText(Plain(&s, "Bez"), kTitleWidth)});
  if (document::IsPricedContext(s)) Field(line, kTab4, {Text(&s, "Summe")});
  b.AddMarkup(line);
  if (Has(&s, "SummePsch")) {
    line.clear();
    Field(line, kTab2L, {t_.lumpSum});
    Field(line, kTab4, {Text(&s, "SummePsch")});
    b.AddMarkup(line);
  } else if (Has(&s, "NachlassAbs") || Has(&s, "NachlassProz")) {
    // Only the discount the section's sum takes off: the absolute one when both are set.
    line.clear();
    if (Has(&s, "NachlassAbs")) {
      Field(line, kTab2L, {t_.discount, " ( ", currency_, " )"});
      Field(line, kTab4, {Text(&s, "NachlassAbs")});
    } else {
      Field(line, kTab2L, {t_.discount, " ( ", Text(&s, "NachlassProz"), " % )"});
      Field(line, kTab4, {document::FormatAmount(document::PercentDiscount(s))});
    }
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab2L, {t_.total});
    Field(line, kTab4, {Text(&s, "SummeNachNL")});
    b.AddMarkup(line);
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::ItemMarkers(Block& b, GaebObject& p, bool position) {
  if (position && IsYes(&p, "LeitBeschr")) Marker(b, PrintText(kTextLeadDescription));
  if (Has(&p, "BezugAusfNr")) Marker(b, Join({PrintText(kTextPerExecution), " ", Text(&p, "BezugAusfNr")}));
  if (Has(&p, "ZZLfdNr")) {
    const long long running = Integer(&p, "ZZLfdNr");
    if (running == 0)
      Marker(b, Join({PrintText(kTextBasePosition), " ", Text(&p, "ZZGruppeNr")}));
    else if (running > 0)
      Marker(b, Join({PrintText(kTextAlternativePosition), " ", Text(&p, "ZZLfdNr"), " ",
                      PrintText(kTextAlternativeTo), " ", Text(&p, "ZZGruppeNr")}));
  }
  if (IsLetter(&p, "Bedarf", 'e')) Marker(b, PrintText(kTextContingencyWithoutTotal));
  if (IsLetter(&p, "Bedarf", 'm')) Marker(b, PrintText(kTextContingencyWithTotal));
  if (IsYes(&p, "Entf")) Marker(b, PrintText(kTextPositionRemoved));
}

void Report::Builder::Position(GaebObject& p) {
  Block b;
  b.SetLead(DisplayOz(p, Text(&p, "OZ")));
  ItemMarkers(b, p, true);
  Description(b, p.Slot("Beschreibung"));
  if (IsYes(&p, "FrMenge")) Marker(b, PrintText(kTextFreeQuantity));
  if (o_.prices && IsYes(&p, "EPAufgl")) {
    b.AddText(PrintText(kTextPriceComponents));
    const long long shares = Integer(info_, "AnzEPAnteile");
    for (int n = 1; n <= shares && n <= 6; ++n) {
      const std::string k = std::to_string(n);
      b.AddText(Join({Text(info_, "BezEPAnteil" + k), ": ", Text(&p, "EPAnteil" + k)}));
    }
  }
  std::string line;
  Field(line, kTab2, {Text(&p, "Menge")});
  Field(line, kTab2L, {" ", Text(&p, "ME")});
  if (o_.prices) Field(line, kTab3, {Text(&p, "EP")});
  if (Number(&p, "NachlassProz") != 0.0) {
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab2, {t_.discount, " ", Text(&p, "NachlassProz")});
    Field(line, kTab2L, {" %"});
  }
  if (o_.prices) {
    // The total column says what the sums say: a position left out of them shows its unit
    // price only.
    const bool unitPriceOnly = !document::IsPricedContext(p) || document::IsPositionExcluded(p, true, true);
    Field(line, kTab4, {unitPriceOnly ? std::string_view(t_.unitPriceOnly) : std::string_view(Text(&p, "GB"))});
  }
  b.AddMarkup(line);
  for (GaebObject* u = p.Slot("UnterBeschr"); u; u = NextOfKind(*u)) {
    b.AddEmpty();
    Marker(b, Join({PrintText(kTextSubDescription), " ", Text(u, "UbNr")}));
    Description(b, u->Slot("Beschreibung"));
    if (IsYes(u, "FrMenge") || IsYes(u, "MeAng")) {
      line.clear();
      Field(line, kTab2, {Text(u, "Menge")});
      Field(line, kTab2L, {" ", Text(u, "ME")});
      b.AddMarkup(line);
    }
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::SurchargedPositions(Block& b, GaebObject& z) {
  auto ozLine = [&](const GaebNode& node, std::string_view raw, bool found) {
    std::string line = Join({t_.columnOz, ": ", DisplayOz(node, raw)});
    if (!found) line += Join({" ", t_.notFound});
    return line;
  };
  const std::string& kind = Text(&z, "ZuschlArt");
  if (EqualsNoCase(kind, "P")) {
    for (GaebNode* n = z.Slot("ZuschlTMenge"); n; n = n->NextOfKind()) {
      auto& part = static_cast<GaebObject&>(*n);
      const std::string& oz = Text(&part, "OZ");
      GaebObject* p = lookup_.Find(oz);
      b.AddText(ozLine(part, p ? std::string_view(Text(p, "OZ")) : std::string_view(oz), p != nullptr));
    }
    return;
  }
  const bool all = EqualsNoCase(kind, "A");
  if (!all && !EqualsNoCase(kind, "Z")) return;
  // Walked backwards as the surcharge's base is, listed in document order. Kind "Z" ends at
  // the first surcharge position met after a position, where its base ends too.
  std::vector<const GaebObject*> listed;
  bool positionPassed = false;
  for (GaebNode* n = z.PreviousSibling(); n; n = n->PreviousSibling()) {
    if (n->TypeId() == kTypePosition) {
      auto& p = static_cast<GaebObject&>(*n);
      if (all || IsYes(&p, "Bezuschl")) listed.push_back(&p);
      positionPassed = true;
    } else if (n->TypeId() == kTypeZuschlPosition && !all && positionPassed) {
      break;
    }
  }
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) b.AddText(ozLine(**it, Text(*it, "OZ"), true));
}

void Report::Builder::Surcharge(GaebObject& z) {
  Block b;
  b.SetLead(DisplayOz(z, Text(&z, "OZ")));
  Marker(b, PrintText(kTextSurchargePosition));
  ItemMarkers(b, z, false);
  Description(b, z.Slot("Beschreibung"));
  b.AddText(PrintText(kTextSurchargeOn));
  SurchargedPositions(b, z);
  if (o_.prices) {
    std::string line;
    Field(line, kTab1, {PrintText(kTextSurchargeBase), " ", Text(&z, "GBZuschl"), " ", currency_});
    Field(line, kTab3, {Text(&z, "Zuschlag"), " %"});
    if (!IsLetter(&z, "Bedarf", 'e') && !IsYes(&z, "Entf")) Field(line, kTab4, {Text(&z, "GB")});
    b.AddMarkup(line);
  }
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::Execution(GaebObject& a) {
  Block b;
  Marker(b, Join({PrintText(kTextExecution), " ", Text(&a, "AusfNr")}));
  if (Has(&a, "AusfBez")) b.AddTextView(Text(&a, "AusfBez"));
  for (GaebObject* d = a.Slot("Beschreibung"); d; d = NextOfKind(*d)) Description(b, d);
  Add(ReportItem::kOther, std::move(b));
}

void Report::Builder::Walk() {
  // Document order over the whole tree, with an explicit stack: a hostile file's depth
  // cannot exhaust the call stack. Items are not entered: their parts print with them.
  struct Frame {
    GaebObject* object;
    GaebNode* next;
  };
  std::vector<Frame> stack{{&r_.tree_, r_.tree_.FirstChild()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    GaebNode* n = top.next;
    if (!n) {
      if (top.object->TypeId() == kTypeLVBereich) SectionSum(*top.object);
      stack.pop_back();
      continue;
    }
    top.next = n->NextSibling();
    if (!n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    switch (o.TypeId()) {
      case kTypeLVBereich:
        Section(o);
        stack.push_back({&o, o.FirstChild()});
        break;
      case kTypePosition: Position(o); break;
      case kTypeZuschlPosition: Surcharge(o); break;
      case kTypeHinweis: {
        Block b;
        Description(b, o.Slot("Beschreibung"));
        Add(ReportItem::kOther, std::move(b));
        break;
      }
      case kTypeAusfBeschr: Execution(o); break;
      case kTypeBeschreibung:
        if (o.Parent() && !o.Parent()->Name().empty() && o.Parent()->Name()[0] == '_') {
          Block b;
          Description(b, &o);
          Add(ReportItem::kOther, std::move(b));
        }
        break;
      case kTypeLosGr: break;
      default: stack.push_back({&o, o.FirstChild()});
    }
  }
  r_.items_.push_back({ReportItem::kSummary, -1, Summary(0)});
}

Block Report::Builder::Summary(int pages) {
  Block b;
  std::vector<GaebObject*> sections;
  for (GaebObject* s = lv_.Slot("LVBereich"); s; s = NextOfKind(*s)) sections.push_back(s);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    GaebObject& s = *sections[i];
    std::string line = i + 1 == sections.size() ? kRule : "";
    Field(line, kTab0, {DisplayOz(s, Text(&s, "OZ"))});
    Field(line, kTab1, {m_.FitText(Plain(&s, "Bez"), kTitleWidth)});
    if (o_.prices && document::SectionCounts(s))
      Field(line, kTab4, {Has(&s, "SummePsch") ? Text(&s, "SummePsch") : Text(&s, "SummeNachNL")});
    b.AddMarkup(line);
  }
  if (o_.prices && info_) {
    std::string line;
    Field(line, kTab0, {PrintText(kTextTotal)});
    Field(line, kTab4, {Text(info_, "Summe")});
    b.AddMarkup(line);
    // Only the discount the LV's totals take off: the percentage when both are set.
    if (Has(info_, "NachlassProz")) {
      line.clear();
      Field(line, kTab0, {PrintText(kTextLess), " ", Text(info_, "NachlassProz"), PrintText(kTextPercentDiscount)});
      Field(line, kTab4, {document::FormatAmount(document::PercentDiscount(*info_))});
      b.AddMarkup(line);
    } else if (Has(info_, "NachlassAbs")) {
      line.clear();
      Field(line, kTab0, {PrintText(kTextLessDiscount), " = "});
      Field(line, kTab4, {Text(info_, "NachlassAbs")});
      b.AddMarkup(line);
    }
    line.clear();
    Field(line, kTab0, {PrintText(kTextPlusVatOn)});
    Field(line, kTab4, {Has(info_, "SummePsch") ? Text(info_, "SummePsch") : Text(info_, "SummeNachNL")});
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab0, {PrintText(kTextVatAmount), " ", vatText_, " %"});
    Field(line, kTab4, {document::FormatAmount(document::VatAmount(*info_, vatRate_))});
    b.AddMarkup(line);
    line.clear();
    Field(line, kTab4, {document::GrossAmountText(*info_, vatRate_)});
    b.AddMarkup(line);
  }
  b.AddText(Join({PrintText(kTextPageRange), " ", std::to_string(pages)}));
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

Report::Report(GaebTree& tree, const PrintOptions& options, const TextMetrics& metrics)
    : tree_(tree), options_(options), metrics_(metrics) {
  GaebObject* lv = document::FindLV(tree);
  if (!lv) return;
  Builder builder(*this, *lv);
  builder.Header();
  builder.TitlePage();
  builder.Walk();
}

void Report::SetPageCount(int pages) {
  GaebObject* lv = document::FindLV(tree_);
  if (!lv || items_.empty() || items_.back().kind != ReportItem::kSummary) return;
  Builder builder(*this, *lv);
  items_.back().block = builder.Summary(pages);
}

}  // namespace kalvora::print
