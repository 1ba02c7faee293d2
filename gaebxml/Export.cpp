// SPDX-License-Identifier: GPL-3.0-or-later
// The X84 bid: a reply to the tender, not a copy of it. It repeats the tree of the LV with
// the IDs, OZ parts and MarkLbls of the tender and carries only what the bidder adds: the
// bidder's address, prices, free quantities, filled-in complements and the totals. Nothing
// the X84 schema forbids is written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gaebxml/GaebXml.h"
#include "gaebxml/XmlData.h"
#include "gaebxml/XmlNames.h"
#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/Clock.h"
#include "toolbox/Decimal.h"
#include "toolbox/SafeFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

// The exact decimal type (the writer's own Decimal below formats numbers of the tree).
using Amount = kalvora::Decimal;

constexpr int kTextTooManyDigits = 29060;

// Compares against the ASCII digits itself, so neither the locale nor a negative char from the
// upper half of the code page can upset it.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Blankless(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A number of the tree ("1234,5") as xs:decimal with minDecimals to maxDecimals decimals
// ("1234.50"). The decimals are taken as they stand; only a number with more decimals than
// maxDecimals goes through the program's rounding. A text that is no number gives "" (the
// export of a bid that holds one is refused before it gets here, or forced).
std::string Decimal(std::string_view text, int minDecimals, int maxDecimals) {
  const kalvora::Decimal x = kalvora::Decimal::ParseStored(text);
  if (!x.IsValid()) return std::string();
  return x.Format(std::clamp(x.Scale(), minDecimals, maxDecimals), '.');
}

// Counts the digits after the first comma or point as they stand, trailing zeros included:
// "12,500" gives 3, "12" gives 0. Prices use it to keep the decimals they were entered with.
int DecimalsOf(std::string_view text) {
  const std::size_t sep = text.find_first_of(",.");
  if (sep == std::string_view::npos) return 0;
  int n = 0;
  for (std::size_t i = sep + 1; i < text.size() && IsDigit(text[i]); ++i) ++n;
  return n;
}

// The digits of an xs:decimal as the writer writes it ("-1234.50" has six).
int DigitsOf(std::string_view text) {
  int n = 0;
  for (char c : text) n += IsDigit(c) ? 1 : 0;
  return n;
}

// An item's total by the pricing rule: unit price times quantity rounded to the cent, less
// the discount on that rounded to the cent.
Amount ItemTotal(const Amount& up, const Amount& quantity, const Amount& discount) {
  const Amount base = Round2(up * quantity);
  return base - Round2(base.PercentOf(discount));
}

// "24.12.2026" to "2026-12-24"; "" when the text is no date.
std::string DateToXml(std::string_view d) {
  if (d.size() != 10 || d[2] != '.' || d[5] != '.') return "";
  return std::string(d.substr(6, 4)) + "-" + std::string(d.substr(3, 2)) + "-" + std::string(d.substr(0, 2));
}

std::string PrivateText(const GaebObject& o, const char* name) {
  const GaebElement* e = o.FindPrivateElement(name);
  return std::string(e ? e->Text() : std::string_view());
}

// An empty member counts as no, since it does not equal "J".
bool IsJ(const GaebObject& o, MemberId member) { return EqualsNoCase(o.MemberText(member), "J"); }

// The search begins with n itself, not behind it. A loop must therefore pass on c->NextSibling();
// passing c would return the same object for ever. Child nodes that are not objects are skipped,
// which makes the cast valid.
GaebObject* NextObjectOf(GaebNode* n) {
  for (; n; n = n->NextSibling())
    if (n->IsObject()) return static_cast<GaebObject*>(n);
  return nullptr;
}

// The X84 written as it is made, element by element, into its sink: no document of it is
// held. The form is the one an indented DOM would be saved in: two blanks a level, a text
// on the line of its element, an element without anything "<Name />".
class XmlOut {
 public:
  // sink takes the text in blocks; false stops the writing (a full disk).
  explicit XmlOut(std::function<bool(std::string_view)> sink) : sink_(std::move(sink)) {}

  class Node {
   public:
    Node() = default;
    explicit operator bool() const { return out_ != nullptr; }
    // Starts a child after everything written below this node so far; the elements opened
    // below it before are closed.
    Node append_child(const char* name) const { return out_->Start(depth_, name); }
    // An attribute: only while nothing has been written inside the element.
    void Attribute(const char* name, std::string_view value) const { out_->Attribute(depth_, name, value); }
    // The element's text (the element holds nothing else).
    void SetText(std::string_view text) const { out_->Text(depth_, text); }

   private:
    friend class XmlOut;
    Node(XmlOut* out, std::size_t depth) : out_(out), depth_(depth) {}
    XmlOut* out_ = nullptr;
    std::size_t depth_ = 0;
  };

  // The declaration, then the document element.
  Node Root(const char* name) {
    Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    return Start(0, name);
  }
  // Closes every element still open; false when the sink refused a block.
  bool Finish() {
    CloseTo(0);
    if (!buffer_.empty() && ok_) ok_ = sink_(buffer_);
    buffer_.clear();
    return ok_;
  }

 private:
  struct Open {
    std::string name;     // a copy: a name may be made for the element ("UPComp2")
    bool inside = false;  // the start tag is closed: a child or the text came
    bool text = false;
  };

  void Put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBlock) {
      if (ok_) ok_ = sink_(buffer_);
      buffer_.clear();
    }
  }
  void Indent(std::size_t depth) { buffer_.append(2 * depth, ' '); }
  // Closes the elements deeper than depth.
  void CloseTo(std::size_t depth) {
    while (open_.size() > depth) {
      Open& e = open_.back();
      if (!e.inside) {
        Put(" />\n");
      } else {
        if (!e.text) Indent(open_.size() - 1);
        Put("</");
        Put(e.name);
        Put(">\n");
      }
      open_.pop_back();
    }
  }
  Node Start(std::size_t parentDepth, const char* name) {
    CloseTo(parentDepth);
    if (!open_.empty() && !open_.back().inside) {
      open_.back().inside = true;
      Put(">\n");
    }
    Indent(open_.size());
    Put("<");
    Put(name);
    open_.push_back({name, false, false});
    return Node(this, open_.size());
  }
  void Attribute(std::size_t depth, const char* name, std::string_view value) {
    if (open_.size() != depth || open_.back().inside) return;
    Put(" ");
    Put(name);
    Put("=\"");
    Escaped(value, true);
    Put("\"");
  }
  void Text(std::size_t depth, std::string_view text) {
    CloseTo(depth);
    if (open_.size() != depth || open_.back().inside) return;
    open_.back().inside = true;
    open_.back().text = true;
    Put(">");
    Escaped(text, false);
  }
  // The five characters XML reserves and the control characters, as a DOM writer escapes
  // them in texts and in attribute values.
  void Escaped(std::string_view text, bool attribute) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const char* with = nullptr;
      char code[8];
      if (c == '&') {
        with = "&amp;";
      } else if (c == '<') {
        with = "&lt;";
      } else if (c == '>' && !attribute) {
        with = "&gt;";
      } else if (c == '"' && attribute) {
        with = "&quot;";
      } else if (c < 32 && (attribute || (c != '\t' && c != '\r' && c != '\n'))) {
        std::snprintf(code, sizeof code, "&#%c%c;", '0' + c / 10, '0' + c % 10);
        with = code;
      }
      if (!with) continue;
      Put(text.substr(from, i - from));
      Put(with);
      from = i + 1;
    }
    Put(text.substr(from));
  }

  static constexpr std::size_t kBlock = 1 << 20;
  std::function<bool(std::string_view)> sink_;
  std::string buffer_;
  std::vector<Open> open_;
  bool ok_ = true;
};

class Exporter {
 public:
  Exporter(const GaebTree& tree, std::string version, const X84Options& options)
      : tree_(tree), version_(std::move(version)), options_(options) {}

  // Writes the bid into out; false (nothing written) when the tree has no Vergabe with an LV.
  bool Build(XmlOut& out);
  // What the schema would refuse (Windows-1252 texts, one a finding).
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  // The XML text of a member: the original the import kept while the member still holds
  // what the import made of it, else the member converted to UTF-8.
  std::string TextOf(const GaebObject& o, MemberId member) const;
  void Put(XmlOut::Node parent, const char* name, std::string_view value) { parent.append_child(name).SetText(value); }
  void PutText(XmlOut::Node parent, const char* name, const GaebObject& o, MemberId member, bool always = false) {
    if (always || !o.MemberText(member).empty()) Put(parent, name, TextOf(o, member));
  }
  // A number as the schema types it: at most `digits` digits in all. One with more is
  // written as it is and named as a problem.
  void PutNumber(XmlOut::Node parent, const char* name, const std::string& value, int digits, const GaebObject& o);
  void PutAmount(XmlOut::Node parent, const char* name, const GaebObject& o, MemberId member) {
    if (!o.MemberText(member).empty()) PutNumber(parent, name, Decimal(o.MemberText(member), 2, 2), kAmountDigits, o);
  }
  std::string IdOf(const GaebObject& o);

  void Header(XmlOut::Node gaeb);
  void AwardInfo(XmlOut::Node award, GaebObject& vergabe);
  void Bidder(XmlOut::Node award, GaebObject& vergabe);
  void BoQ(XmlOut::Node award, GaebObject& lv);
  void Totals(XmlOut::Node parent, const GaebObject& src, bool lv);
  void Body(XmlOut::Node parent, GaebObject& owner);
  // One thing of a body: a section, an item, a markup item, a note, an execution description.
  void Member(XmlOut::Node host, GaebObject& c);
  void Category(XmlOut::Node parent, GaebObject& s);
  void Item(XmlOut::Node list, GaebObject& p);
  void MarkupItem(XmlOut::Node list, GaebObject& z);
  void SubDescr(XmlOut::Node item, GaebObject& sub);
  bool Description(XmlOut::Node parent, GaebObject& owner);
  void OzParts(XmlOut::Node node, const GaebObject& o, bool item);

  // The digits the schema gives its number types: Qty 11.3, UP 13.3, IT and totals 13.2,
  // percentages 9.6, VAT 5.2.
  static constexpr int kQtyDigits = 11, kPriceDigits = 13, kAmountDigits = 13, kPercentDigits = 9, kVatDigits = 5;

  const GaebTree& tree_;
  std::string version_;
  const X84Options& options_;
  std::vector<std::string> problems_;
  int itemLength_ = 0;  // of the mask's item level
  int upDecimals_ = 2;
  int nextId_ = 0;
  // Every ID the tree holds (its values, which outlive the export), and whether it was
  // written already. New IDs are not kept: they are numbered apart from all of these.
  std::unordered_map<std::string_view, bool> given_;
};

std::string Exporter::TextOf(const GaebObject& o, MemberId member) const {
  const std::string_view text = o.MemberText(member);
  const std::string name = std::string(xmldata::kOriginalPrefix) + member.name;
  if (const GaebElement* kept = o.FindPrivateElement(name.c_str())) {
    std::string again;
    Utf8ToCp1252Lossy(kept->Text(), again);
    const GaebElement* e = o.FindMember(member);
    const int max = e ? e->MaxLength() : -1;
    if (max > 0 && !IsMultiLineKind(e->Kind()) && again.size() > static_cast<std::size_t>(max))
      again.resize(static_cast<std::size_t>(max));
    // The tree drops blanks at the ends of a value: a name cut after a word ("Example " of
    // "Example Project") is still what the import made of it.
    if (Blankless(again) == Blankless(text)) return std::string(kept->Text());
  }
  return Cp1252ToUtf8(text);
}

void Exporter::PutNumber(XmlOut::Node parent, const char* name, const std::string& value, int digits,
                         const GaebObject& o) {
  Put(parent, name, value);
  if (DigitsOf(value) <= digits) return;
  std::string where = "LV";
  if (o.TypeId() == kTypePosition || o.TypeId() == kTypeZuschlPosition || o.TypeId() == kTypeLVBereich)
    where = catalogue::FormatOZ(o, o.MemberText(members::Position::OZ));
  problems_.push_back(
      FillFormat(resources::LoadString(kTextTooManyDigits), {where, name, value, std::to_string(digits)}));
}

// The ID the tender gave, or a new one for what it did not (an LV not read from XML) and for
// every later node of an ID the tender gave twice: the schema takes each ID once.
std::string Exporter::IdOf(const GaebObject& o) {
  const GaebElement* e = o.FindPrivateElement(xmldata::kId);
  const std::string_view given = e ? e->Text() : std::string_view();
  if (!given.empty()) {
    // An object the walk over the LV did not meet has its ID taken in here.
    auto [it, added] = given_.emplace(given, true);
    if (added || !it->second) {
      it->second = true;
      return std::string(given);
    }
  }
  std::string id;
  do id = "ID_K" + std::to_string(++nextId_);
  while (given_.count(id));
  return id;
}

void Exporter::Header(XmlOut::Node gaeb) {
  XmlOut::Node info = gaeb.append_child("GAEBInfo");
  Put(info, "Version", version_);
  Put(info, "VersDate", version_ == "3.2" ? "2013-10" : "2021-05");
  const std::tm now = StampTime();
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &now);
  std::strftime(time, sizeof time, "%H:%M:%S", &now);
  Put(info, "Date", date);
  Put(info, "Time", time);
  Put(info, "ProgSystem", "Kalvora");
  Put(info, "ProgName", "Kalvora / GAEB DA XML");
  if (GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo)) {
    XmlOut::Node p = gaeb.append_child("PrjInfo");
    PutText(p, "NamePrj", *prj, members::PrjInfo::Name, true);
    const std::string id = PrivateText(*prj, xmldata::kPrjId);
    if (!id.empty()) Put(p, "PrjID", id);
    PutText(p, "LblPrj", *prj, members::PrjInfo::Bez);
    const std::string digits = PrivateText(*prj, xmldata::kUpFracDig);
    if (digits == "3") upDecimals_ = 3;
  }
}

void Exporter::AwardInfo(XmlOut::Node award, GaebObject& vergabe) {
  GaebObject* info = vergabe.Slot(kinds::Vergabe::VergabeInfo);
  // The currency of the award, else the one of the project (a tender may name it only there).
  const GaebObject* currency = info && !info->MemberText(members::VergabeInfo::Wae).empty() ? info : nullptr;
  const GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo);
  if (!currency && prj && !prj->MemberText(members::PrjInfo::Wae).empty()) currency = prj;
  const std::string boqId = info ? PrivateText(*info, xmldata::kBoQId) : std::string();
  if (boqId.empty() && !currency) return;
  XmlOut::Node a = award.append_child("AwardInfo");
  if (!boqId.empty()) Put(a, "BoQID", boqId);
  if (currency) {
    const bool own = currency == info;
    PutText(a, "Cur", *currency, own ? members::VergabeInfo::Wae : members::PrjInfo::Wae);
    PutText(a, "CurLbl", *currency, own ? members::VergabeInfo::WaeBez : members::PrjInfo::WaeBez);
  }
  const std::string bidDate = info ? DateToXml(info->MemberText(members::VergabeInfo::AngebDatum)) : std::string();
  if (!bidDate.empty()) Put(a, "BidDate", bidDate);
}

void Exporter::Bidder(XmlOut::Node award, GaebObject& vergabe) {
  XmlOut::Node ctr = award.append_child("CTR");
  GaebObject* bidder = vergabe.Slot(kinds::Vergabe::AN);
  GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr;
  XmlOut::Node a = ctr.append_child("Address");
  namespace m = members::Adresse;
  // Name1, Street, PCode and City must be there, if empty.
  static const struct {
    const char* xml;
    MemberId member;
    bool required;
  } kAddress[] = {
      {"Name1", m::Name1, true},    {"Name2", m::Name2, false},
      {"Name3", m::Name3, false},   {"Name4", m::Name4, false},
      {"Street", m::Strasse, true}, {"PCode", m::PLZ, true},
      {"City", m::Ort, true},       {"Country", m::LandBez, false},
      {"ILN", m::ILN, false},       {"Contact", m::AnsprPartner, false},
      {"Phone", m::Telefon, false}, {"Fax", m::Fax, false},
      {"Email", m::Email, false},   {"VATID", m::UStIdent, false},
  };
  for (const auto& f : kAddress) {
    if (address)
      PutText(a, f.xml, *address, f.member, f.required);
    else if (f.required)
      Put(a, f.xml, "");
  }
  // The tender's numbers of the award go back with the bid where the bidder has none.
  const GaebObject* client = vergabe.Slot(kinds::Vergabe::AG);
  for (const auto& [xml, mine, theirs] : {std::tuple{"DPNo", members::AN::DVNr, members::AG::DVNr},
                                          std::tuple{"AwardNo", members::AN::VergNr, members::AG::VergNr}}) {
    if (bidder && !bidder->MemberText(mine).empty())
      PutText(ctr, xml, *bidder, mine);
    else if (client && !client->MemberText(theirs).empty())
      PutText(ctr, xml, *client, theirs);
  }
  if (!bidder) return;
  static const struct {
    const char* xml;
    MemberId member;
  } kParty[] = {
      {"AcctsPayNo", members::AN::KreditorNr}, {"CntryType", members::AN::ArtStaat},
      {"CntryName", members::AN::NameStaat},   {"SectorType", members::AN::ArtBranche},
      {"PrefBidType", members::AN::ArtBevBew}, {"SCType", members::AN::ArtNU},
  };
  for (const auto& [xml, member] : kParty) PutText(ctr, xml, *bidder, member);
}

void Exporter::Totals(XmlOut::Node parent, const GaebObject& src, bool lv) {
  // The members have the same names in LVInfo and LVBereich.
  namespace m = members::LVBereich;
  XmlOut::Node t = parent.append_child("Totals");
  const std::string_view sum = src.MemberText(m::Summe);
  PutNumber(t, "Total", Decimal(sum.empty() ? "0" : sum, 2, 2), kAmountDigits, src);
  if (!src.MemberText(m::SummePsch).empty()) {
    PutAmount(t, "TotalLSUM", src, m::SummePsch);
  } else if (!src.MemberText(m::NachlassAbs).empty() || !src.MemberText(m::NachlassProz).empty()) {
    if (!src.MemberText(m::NachlassAbs).empty())
      PutAmount(t, "DiscountAmt", src, m::NachlassAbs);
    else
      PutNumber(t, "DiscountPcnt", Decimal(src.MemberText(m::NachlassProz), 2, 6), kPercentDigits, src);
    const std::string_view after = src.MemberText(m::SummeNachNL);
    PutNumber(t, "TotAfterDisc", Decimal(after.empty() ? sum : after, 2, 2), kAmountDigits, src);
  }
  if (!lv) return;
  // A real bid states its VAT and gross sum: at the LV's rate, else at the default rate the
  // totals form offers. The net amount is the lump sum, else the sum after the discount.
  std::string rate(src.MemberText(m::USt));
  if (rate.empty()) rate = options_.vatRate.empty() ? "19,00" : options_.vatRate;
  std::string net(src.MemberText(m::SummePsch));
  if (net.empty()) net = src.MemberText(m::SummeNachNL);
  if (net.empty()) net = sum;
  // The VAT amount is worked out at the rate as the file states it (two decimals), so that
  // rate, net and VAT amount in the bid agree with each other for whoever reads it.
  const std::string statedRate = Decimal(rate, 2, 2);
  const Amount netAmount = Round2(Amount::ParseStored(net));
  const Amount vat = Round2(netAmount.PercentOf(Amount::ParseXml(statedRate)));
  if (!netAmount.IsValid() || !vat.IsValid()) return;
  PutNumber(t, "VAT", statedRate, kVatDigits, src);
  PutNumber(t, "TotalNet", netAmount.Format(2, '.'), kAmountDigits, src);
  PutNumber(t, "VATAmount", vat.Format(2, '.'), kAmountDigits, src);
  PutNumber(t, "TotalGross", (netAmount + vat).Format(2, '.'), kAmountDigits, src);
}

// The OZ parts of a section, item or markup item: the ones the tender gave, else what its OZ
// adds to its parent's, an item's cut by the mask into the part and an index.
void Exporter::OzParts(XmlOut::Node node, const GaebObject& o, bool item) {
  std::string part = PrivateText(o, xmldata::kRNoPart);
  std::string index = PrivateText(o, xmldata::kRNoIndex);
  const std::string_view oz = o.MemberText(members::Position::OZ);
  const GaebObject* parent = o.Parent();
  const std::string_view prefix =
      parent && parent->TypeId() == kTypeLVBereich ? parent->MemberText(members::LVBereich::OZ) : std::string_view();
  if (part.empty()) {
    part = oz.compare(0, prefix.size(), prefix) == 0 ? oz.substr(prefix.size()) : oz;
    if (item && itemLength_ > 0 && part.size() > static_cast<std::size_t>(itemLength_)) {
      index = part.substr(static_cast<std::size_t>(itemLength_), 1);
      part.resize(static_cast<std::size_t>(itemLength_));
    }
  }
  std::string clean;
  for (char c : part)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') clean += c;
  if (clean.empty()) clean.push_back('0');
  if (!index.empty() && !std::isalnum(static_cast<unsigned char>(index[0]))) index.clear();
  node.Attribute("RNoPart", clean);
  if (item && !index.empty()) node.Attribute("RNoIndex", index);
}

void Exporter::BoQ(XmlOut::Node award, GaebObject& lv) {
  XmlOut::Node boq = award.append_child("BoQ");
  boq.Attribute("ID", IdOf(lv));
  XmlOut::Node info = boq.append_child("BoQInfo");
  if (GaebObject* src = lv.Slot(kinds::LV::LVInfo)) {
    std::string name = TextOf(*src, members::LVInfo::Name);
    if (name.empty()) name = src->MemberText(members::LVInfo::Bez).substr(0, 20);
    Put(info, "Name", name.empty() ? "LV" : name);
    for (GaebNode* g = src->Slot(kinds::LVInfo::LVGlied); g; g = g->NextOfKind()) {
      auto& glied = static_cast<GaebObject&>(*g);
      const std::string_view typ = glied.MemberText(members::LVGlied::Typ);
      const int length = static_cast<int>(ParseIntegerPrefix(glied.MemberText(members::LVGlied::Laenge)));
      if (typ == "Position") itemLength_ = length;
      XmlOut::Node b = info.append_child("BoQBkdn");
      Put(b, "Type", typ == "Los" ? "Lot" : typ == "Position" ? "Item" : typ == "Index" ? "Index" : "BoQLevel");
      PutText(b, "LblBoQBkdn", glied, members::LVGlied::Bez);
      Put(b, "Length", std::to_string(length));
      const bool alphanumeric = EqualsNoCase(glied.MemberText(members::LVGlied::Format), "A");
      Put(b, "Num", alphanumeric ? "No" : "Yes");
      const std::string align = PrivateText(glied, xmldata::kAlignment);
      if (!align.empty()) Put(b, "Alignment", align);
    }
    Totals(info, *src, true);
  } else {
    Put(info, "Name", "LV");
  }
  Body(boq, lv);
}

// What a body holds: sections, and a list of items, markup items and (in a body without
// sections) notes and execution descriptions, which goes where its first member stands.
bool InItemlist(const GaebObject& o, bool sections) {
  switch (o.TypeId()) {
    case kTypePosition:
    case kTypeZuschlPosition: return true;
    case kTypeHinweis:
    case kTypeAusfBeschr: return !sections;
    default: return false;
  }
}

bool InBody(const GaebObject& o) {
  switch (o.TypeId()) {
    case kTypeLVBereich:
    case kTypePosition:
    case kTypeZuschlPosition:
    case kTypeHinweis:
    case kTypeAusfBeschr: return true;
    default: return false;
  }
}

void Exporter::Body(XmlOut::Node parent, GaebObject& owner) {
  const bool sections = owner.Slot(kinds::LVBereich::LVBereich) != nullptr;
  bool any = false;
  for (GaebObject* c = NextObjectOf(owner.FirstChild()); c && !any; c = NextObjectOf(c->NextSibling()))
    any = InBody(*c);
  // The LV's body must be there; a section's only when it holds something.
  if (!any) {
    if (owner.TypeId() == kTypeLV) parent.append_child("BoQBody").append_child("Itemlist");
    return;
  }
  XmlOut::Node body = parent.append_child("BoQBody");
  bool listed = false;
  for (GaebObject* c = NextObjectOf(owner.FirstChild()); c; c = NextObjectOf(c->NextSibling())) {
    if (InItemlist(*c, sections)) {
      if (listed) continue;
      // The whole list where its first member stands, members after a section included.
      listed = true;
      XmlOut::Node list = body.append_child("Itemlist");
      for (GaebObject* m = c; m; m = NextObjectOf(m->NextSibling()))
        if (InItemlist(*m, sections)) Member(list, *m);
      continue;
    }
    Member(body, *c);
  }
}

void Exporter::Member(XmlOut::Node host, GaebObject& c) {
  switch (c.TypeId()) {
    case kTypeLVBereich: Category(host, c); break;
    case kTypePosition: Item(host, c); break;
    case kTypeZuschlPosition: MarkupItem(host, c); break;
    case kTypeHinweis: {
      // Notes and execution descriptions go back as real bids return them: by their ID,
      // with the bidder's complements where they have any.
      XmlOut::Node remark = host.append_child("Remark");
      remark.Attribute("ID", IdOf(c));
      Description(remark, c);
      break;
    }
    case kTypeAusfBeschr: {
      XmlOut::Node perf = host.append_child("PerfDescr");
      perf.Attribute("ID", IdOf(c));
      Put(perf, "PerfNo", c.MemberText(members::AusfBeschr::AusfNr));
      Description(perf, c);
      break;
    }
    default: break;
  }
}

void Exporter::Category(XmlOut::Node parent, GaebObject& s) {
  XmlOut::Node c = parent.append_child("BoQCtgy");
  c.Attribute("ID", IdOf(s));
  OzParts(c, s, false);
  Body(c, s);
  Totals(c, s, false);
}

void Exporter::Item(XmlOut::Node list, GaebObject& p) {
  XmlOut::Node item = list.append_child("Item");
  item.Attribute("ID", IdOf(p));
  OzParts(item, p, true);
  // A position without a price is not offered; a price of 0.00 is a price.
  const std::string_view ep = p.MemberText(members::Position::EP);
  const bool offered = !ep.empty() && PrivateText(p, xmldata::kNotOffered) != "Yes";
  if (!offered) Put(item, "NotOffered", "Yes");
  if (IsJ(p, members::Position::FrMenge) && !p.MemberText(members::Position::Menge).empty())
    PutNumber(item, "Qty", Decimal(p.MemberText(members::Position::Menge), 3, 3), kQtyDigits, p);
  if (offered) {
    const int decimals = std::min(3, std::max(upDecimals_, DecimalsOf(ep)));
    PutNumber(item, "UP", Decimal(ep, decimals, 3), kPriceDigits, p);
    if (IsJ(p, members::Position::EPAufgl)) {
      namespace m = members::Position;
      const MemberId shares[] = {m::EPAnteil1, m::EPAnteil2, m::EPAnteil3, m::EPAnteil4, m::EPAnteil5, m::EPAnteil6};
      for (int i = 1; i <= 6; ++i) {
        const std::string_view share = p.MemberText(shares[i - 1]);
        if (!share.empty())
          PutNumber(item, ("UPComp" + std::to_string(i)).c_str(),
                    Decimal(share, std::min(3, std::max(upDecimals_, DecimalsOf(share))), 3), kPriceDigits, p);
      }
    }
    if (!p.MemberText(members::Position::NachlassProz).empty())
      PutNumber(item, "DiscountPcnt", Decimal(p.MemberText(members::Position::NachlassProz), 2, 6), kPercentDigits, p);
    if (!p.MemberText(members::Position::GB).empty()) {
      PutAmount(item, "IT", p, members::Position::GB);
    } else {
      // An item outside the totals (an alternative, a contingency without total, one left
      // out) holds no total in the tree; real bids state it as quantity times price.
      const Amount total =
          ItemTotal(Amount::ParseStored(ep), Amount::ParseStored(p.MemberText(members::Position::Menge)),
                    Amount::ParseStored(p.MemberText(members::Position::NachlassProz)));
      if (total.IsValid()) PutNumber(item, "IT", total.Format(2, '.'), kAmountDigits, p);
    }
  }
  if (!p.MemberText(members::Position::Zeit).empty())
    Put(item, "TimeQu", Decimal(p.MemberText(members::Position::Zeit), 2, 3));
  Description(item, p);
  for (GaebNode* u = p.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind())
    SubDescr(item, static_cast<GaebObject&>(*u));
}

void Exporter::SubDescr(XmlOut::Node item, GaebObject& sub) {
  XmlOut::Node s = item.append_child("SubDescr");
  Put(s, "SubDNo", sub.MemberText(members::UnterBeschr::UbNr));
  Description(s, sub);
  if (IsJ(sub, members::UnterBeschr::MeAng) && !sub.MemberText(members::UnterBeschr::Menge).empty())
    PutNumber(s, "Qty", Decimal(sub.MemberText(members::UnterBeschr::Menge), 3, 3), kQtyDigits, sub);
  if (IsJ(sub, members::UnterBeschr::EPAng) && !sub.MemberText(members::UnterBeschr::EP).empty())
    PutNumber(s, "UP", Decimal(sub.MemberText(members::UnterBeschr::EP), upDecimals_, 3), kPriceDigits, sub);
}

void Exporter::MarkupItem(XmlOut::Node list, GaebObject& z) {
  XmlOut::Node item = list.append_child("MarkupItem");
  item.Attribute("ID", IdOf(z));
  OzParts(item, z, true);
  PutAmount(item, "ITMarkup", z, members::ZuschlPosition::GBZuschl);
  if (!z.MemberText(members::ZuschlPosition::Zuschlag).empty())
    PutNumber(item, "Markup", Decimal(z.MemberText(members::ZuschlPosition::Zuschlag), 2, 6), kPercentDigits, z);
  PutAmount(item, "IT", z, members::ZuschlPosition::GB);
  Description(item, z);
}

// The bidder's complements of owner's long text; false when it has none.
bool Exporter::Description(XmlOut::Node parent, GaebObject& owner) {
  GaebObject* text = owner.Slot(kinds::Position::Beschreibung);
  GaebElement* element = text ? text->FindMember(members::Beschreibung::Langtext) : nullptr;
  if (!element || element->Kind() != KindLongText) return false;
  // Parsed for the bid and dropped, not kept with every long text.
  if (element->Text().find('[') == std::string_view::npos) return false;
  catalogue::CompletionList completions(static_cast<LongTextElement&>(*element));
  if (!completions.HasBidderCompletion()) return false;
  XmlOut::Node description = parent.append_child("Description");
  const std::string id = PrivateText(*text, xmldata::kId);
  if (!id.empty()) description.Attribute("ID", id);
  XmlOut::Node detail = description.append_child("CompleteText").append_child("DetailTxt");
  int index = 0;
  for (int i = 0; i < completions.SegmentCount(); ++i) {
    if (!completions.IsCompletion(i)) continue;
    // The complement the import found at this place: "MarkLbl|Kind|ID|Type".
    std::vector<std::string> record;
    if (const GaebElement* kept = text->FindPrivateElement(xmldata::kComplement, index++)) {
      std::string_view rest = kept->Text();
      for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        record.emplace_back(rest.substr(0, bar));
      record.emplace_back(rest);
    }
    record.resize(4);
    if (!completions.IsBidderCompletion(i)) continue;
    std::string markLbl = record[0];
    if (markLbl.empty()) markLbl = std::to_string(ParseIntegerPrefix(completions.CompletionNumber(i)));
    std::string value = completions.SegmentText(i);
    const bool empty = value.find_first_not_of(' ') == std::string::npos;
    XmlOut::Node complement = detail.append_child("TextComplement");
    complement.Attribute("Kind", "Bidder");
    complement.Attribute("MarkLbl", markLbl);
    if (!record[2].empty()) complement.Attribute("ID", record[2]);
    if (empty) complement.Attribute("Empty", "Yes");
    const std::string utf8 = Cp1252ToUtf8(value);
    if (!empty && (record[3] == "Dec" || record[3] == "Int")) {
      std::string number = utf8;
      for (char& c : number)
        if (c == ',') c = '.';
      const bool integer = record[3] == "Int";
      const bool plain =
          !number.empty() && number.find_first_not_of(integer ? "-0123456789" : "-0123456789.") == std::string::npos;
      if (plain) Put(complement, integer ? "ComplBodyInt" : "ComplBodyDec", number);
    }
    // An unanswered complement is written as the tender's two quotes.
    complement.append_child("ComplBody")
        .append_child("span")
        .SetText(empty ? std::string_view("''") : std::string_view(utf8));
  }
  return true;
}

bool Exporter::Build(XmlOut& out) {
  GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe);
  GaebObject* lv = vergabe ? vergabe->Slot(kinds::Vergabe::LV) : nullptr;
  if (!lv) return false;
  struct Ids : TreeVisitor {
    explicit Ids(std::unordered_map<std::string_view, bool>& ids) : ids(ids) {}
    unsigned Enter(GaebObject& o) override {
      if (const GaebElement* id = o.FindPrivateElement(xmldata::kId)) ids.emplace(id->Text(), false);
      return 0;
    }
    std::unordered_map<std::string_view, bool>& ids;
  } ids(given_);
  lv->Accept(ids);
  XmlOut::Node gaeb = out.Root("GAEB");
  gaeb.Attribute("xmlns", gaebxml::PhaseNamespace("84", version_));
  Header(gaeb);
  XmlOut::Node award = gaeb.append_child("Award");
  Put(award, "DP", "84");
  AwardInfo(award, *vergabe);
  Bidder(award, *vergabe);
  BoQ(award, *lv);
  return true;
}

}  // namespace

bool IsXmlBorn(const GaebTree& tree) { return tree.FindPrivateObject(xmldata::kHeader) != nullptr; }

// A tree that did not come from XML gets 3.3. One that did keeps 3.3 if it was read as such;
// another version, or none noted, leads to 3.2.
std::string DefaultX84Version(const GaebTree& tree) {
  const GaebObject* header = tree.FindPrivateObject(xmldata::kHeader);
  if (!header) return "3.3";
  const std::string version = PrivateText(*header, xmldata::kVersion);
  return version == "3.3" ? "3.3" : "3.2";
}

namespace {

// Writes the bid of tree into sink as it is made; 1 when all of it was taken and the schema
// refuses nothing (or options.force), else 0.
int WriteX84(const GaebTree& tree, const X84Options& options, const std::function<bool(std::string_view)>& sink) {
  const std::string version = options.version.empty() ? DefaultX84Version(tree) : options.version;
  if (version != "3.2" && version != "3.3") return 0;
  XmlOut out(sink);
  Exporter exporter(tree, version, options);
  if (!exporter.Build(out)) return 0;
  const bool taken = out.Finish();
  if (options.problems) *options.problems = exporter.Problems();
  // A bid the schema refuses is no bid a receiving system takes.
  if (!exporter.Problems().empty() && !options.force) return 0;
  return taken ? 1 : 0;
}

}  // namespace

int ExportX84ToBuffer(const GaebTree& tree, std::string& out, const X84Options& options) {
  std::string text;
  if (!WriteX84(tree, options, [&](std::string_view block) {
        text.append(block);
        return true;
      }))
    return 0;
  out = std::move(text);
  return 1;
}

int ExportX84(const GaebTree& tree, const char* path, const X84Options& options, int* error) {
  if (!path) return 0;
  // Into the target's temporary file as it is made: it replaces the target only when all of
  // it was written and the schema refuses nothing.
  SafeFileWriter file(path);
  // The system's reason of a failed write stays for the message that tells the user.
  const bool written = file.Open() &&
                       WriteX84(tree, options, [&](std::string_view block) { return file.Write(block); }) &&
                       file.Commit();
  if (error) *error = written ? 0 : file.Error();
  return written ? 1 : 0;
}

}  // namespace kalvora
