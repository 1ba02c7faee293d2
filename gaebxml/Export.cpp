// SPDX-License-Identifier: GPL-3.0-or-later
// The X84 bid: a reply to the tender, not a copy of it. It repeats the tree of the LV with
// the IDs, OZ parts and MarkLbls of the tender and carries only what the bidder adds: the
// bidder's address, prices, free quantities, filled-in complements and the totals. Nothing
// the X84 schema forbids is written.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "gaebxml/GaebXml.h"
#include "gaebxml/XmlData.h"
#include "gaebxml/XmlNames.h"
#include "toolbox/Charset.h"
#include "toolbox/Clock.h"
#include "toolbox/Decimal.h"
#include "toolbox/SafeFile.h"
#include "toolbox/Text.h"
#include "resources/Strings.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

// The exact decimal type (the writer's own Decimal below formats numbers of the tree).
using Amount = kalvora::Decimal;

constexpr int kTextTooManyDigits = 29060;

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

bool IsJ(const GaebObject& o, MemberId member) { return EqualsNoCase(o.MemberText(member), "J"); }

GaebObject* NextObjectOf(GaebNode* n) {
  for (; n; n = n->NextSibling())
    if (n->IsObject()) return static_cast<GaebObject*>(n);
  return nullptr;
}

class Exporter {
 public:
  Exporter(GaebTree& tree, std::string version, const X84Options& options)
      : tree_(tree), version_(std::move(version)), options_(options) {}

  bool Build(pugi::xml_document& doc);
  // What the schema would refuse (Windows-1252 texts, one a finding).
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  // The XML text of a member: the original the import kept while the member still holds
  // what the import made of it, else the member converted to UTF-8.
  std::string TextOf(const GaebObject& o, MemberId member) const;
  void Put(pugi::xml_node parent, const char* name, std::string_view value) {
    parent.append_child(name).text().set(std::string(value).c_str());
  }
  void PutText(pugi::xml_node parent, const char* name, const GaebObject& o, MemberId member, bool always = false) {
    if (always || !o.MemberText(member).empty()) Put(parent, name, TextOf(o, member));
  }
  // A number as the schema types it: at most `digits` digits in all. One with more is
  // written as it is and named as a problem.
  void PutNumber(pugi::xml_node parent, const char* name, const std::string& value, int digits, const GaebObject& o);
  void PutAmount(pugi::xml_node parent, const char* name, const GaebObject& o, MemberId member) {
    if (!o.MemberText(member).empty()) PutNumber(parent, name, Decimal(o.MemberText(member), 2, 2), kAmountDigits, o);
  }
  std::string IdOf(const GaebObject& o);

  void Header(pugi::xml_node gaeb);
  void AwardInfo(pugi::xml_node award, GaebObject& vergabe);
  void Bidder(pugi::xml_node award, GaebObject& vergabe);
  void BoQ(pugi::xml_node award, GaebObject& lv);
  void Totals(pugi::xml_node parent, const GaebObject& src, bool lv);
  void Body(pugi::xml_node parent, GaebObject& owner);
  void Category(pugi::xml_node parent, GaebObject& s);
  void Item(pugi::xml_node list, GaebObject& p);
  void MarkupItem(pugi::xml_node list, GaebObject& z);
  void SubDescr(pugi::xml_node item, GaebObject& sub);
  bool Description(pugi::xml_node parent, GaebObject& owner);
  void OzParts(pugi::xml_node node, const GaebObject& o, bool item);

  // The digits the schema gives its number types: Qty 11.3, UP 13.3, IT and totals 13.2,
  // percentages 9.6, VAT 5.2.
  static constexpr int kQtyDigits = 11, kPriceDigits = 13, kAmountDigits = 13, kPercentDigits = 9, kVatDigits = 5;

  GaebTree& tree_;
  std::string version_;
  const X84Options& options_;
  std::vector<std::string> problems_;
  int itemLength_ = 0;  // of the mask's item level
  int upDecimals_ = 2;
  int nextId_ = 0;
  std::unordered_set<std::string> given_;    // every ID the tree holds
  std::unordered_set<std::string> written_;  // the IDs written so far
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

void Exporter::PutNumber(pugi::xml_node parent, const char* name, const std::string& value, int digits,
                         const GaebObject& o) {
  Put(parent, name, value);
  if (DigitsOf(value) <= digits) return;
  std::string where = "LV";
  if (o.TypeId() == kTypePosition || o.TypeId() == kTypeZuschlPosition || o.TypeId() == kTypeLVBereich)
    where = catalogue::FormatOZ(o, o.MemberText(members::Position::OZ));
  problems_.push_back(FillFormat(resources::LoadString(kTextTooManyDigits), {where, name, value, std::to_string(digits)}));
}

// The ID the tender gave, or a new one for what it did not (an LV not read from XML) and for
// every later node of an ID the tender gave twice: the schema takes each ID once.
std::string Exporter::IdOf(const GaebObject& o) {
  std::string id = PrivateText(o, xmldata::kId);
  if (!id.empty() && written_.insert(id).second) return id;
  do id = "ID_K" + std::to_string(++nextId_);
  while (given_.count(id) || !written_.insert(id).second);
  return id;
}

void Exporter::Header(pugi::xml_node gaeb) {
  pugi::xml_node info = gaeb.append_child("GAEBInfo");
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
    pugi::xml_node p = gaeb.append_child("PrjInfo");
    PutText(p, "NamePrj", *prj, members::PrjInfo::Name, true);
    const std::string id = PrivateText(*prj, xmldata::kPrjId);
    if (!id.empty()) Put(p, "PrjID", id);
    PutText(p, "LblPrj", *prj, members::PrjInfo::Bez);
    const std::string digits = PrivateText(*prj, xmldata::kUpFracDig);
    if (digits == "3") upDecimals_ = 3;
  }
}

void Exporter::AwardInfo(pugi::xml_node award, GaebObject& vergabe) {
  GaebObject* info = vergabe.Slot(kinds::Vergabe::VergabeInfo);
  // The currency of the award, else the one of the project (a tender may name it only there).
  const GaebObject* currency = info && !info->MemberText(members::VergabeInfo::Wae).empty() ? info : nullptr;
  const GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo);
  if (!currency && prj && !prj->MemberText(members::PrjInfo::Wae).empty()) currency = prj;
  const std::string boqId = info ? PrivateText(*info, xmldata::kBoQId) : std::string();
  if (boqId.empty() && !currency) return;
  pugi::xml_node a = award.append_child("AwardInfo");
  if (!boqId.empty()) Put(a, "BoQID", boqId);
  if (currency) {
    const bool own = currency == info;
    PutText(a, "Cur", *currency, own ? members::VergabeInfo::Wae : members::PrjInfo::Wae);
    PutText(a, "CurLbl", *currency, own ? members::VergabeInfo::WaeBez : members::PrjInfo::WaeBez);
  }
  const std::string bidDate = info ? DateToXml(info->MemberText(members::VergabeInfo::AngebDatum)) : std::string();
  if (!bidDate.empty()) Put(a, "BidDate", bidDate);
}

void Exporter::Bidder(pugi::xml_node award, GaebObject& vergabe) {
  pugi::xml_node ctr = award.append_child("CTR");
  GaebObject* bidder = vergabe.Slot(kinds::Vergabe::AN);
  GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr;
  pugi::xml_node a = ctr.append_child("Address");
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
      {"AcctsPayNo", members::AN::KreditorNr},
      {"CntryType", members::AN::ArtStaat},
      {"CntryName", members::AN::NameStaat},
      {"SectorType", members::AN::ArtBranche},
      {"PrefBidType", members::AN::ArtBevBew},
      {"SCType", members::AN::ArtNU},
  };
  for (const auto& [xml, member] : kParty) PutText(ctr, xml, *bidder, member);
}

void Exporter::Totals(pugi::xml_node parent, const GaebObject& src, bool lv) {
  // The members have the same names in LVInfo and LVBereich.
  namespace m = members::LVBereich;
  pugi::xml_node t = parent.append_child("Totals");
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
  const Amount netAmount = Round2(Amount::ParseStored(net));
  const Amount vat = Round2(netAmount.PercentOf(Amount::ParseStored(rate)));
  if (!netAmount.IsValid() || !vat.IsValid()) return;
  PutNumber(t, "VAT", Decimal(rate, 2, 2), kVatDigits, src);
  PutNumber(t, "TotalNet", netAmount.Format(2, '.'), kAmountDigits, src);
  PutNumber(t, "VATAmount", vat.Format(2, '.'), kAmountDigits, src);
  PutNumber(t, "TotalGross", (netAmount + vat).Format(2, '.'), kAmountDigits, src);
}

// The OZ parts of a section, item or markup item: the ones the tender gave, else what its OZ
// adds to its parent's, an item's cut by the mask into the part and an index.
void Exporter::OzParts(pugi::xml_node node, const GaebObject& o, bool item) {
  std::string part = PrivateText(o, xmldata::kRNoPart);
  std::string index = PrivateText(o, xmldata::kRNoIndex);
  const std::string_view oz = o.MemberText(members::Position::OZ);
  const GaebObject* parent = o.Parent();
  const std::string_view prefix = parent && parent->TypeId() == kTypeLVBereich
                                      ? parent->MemberText(members::LVBereich::OZ)
                                      : std::string_view();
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
  node.append_attribute("RNoPart").set_value(clean.c_str());
  if (item && !index.empty()) node.append_attribute("RNoIndex").set_value(index.c_str());
}

void Exporter::BoQ(pugi::xml_node award, GaebObject& lv) {
  pugi::xml_node boq = award.append_child("BoQ");
  boq.append_attribute("ID").set_value(IdOf(lv).c_str());
  pugi::xml_node info = boq.append_child("BoQInfo");
  if (GaebObject* src = lv.Slot(kinds::LV::LVInfo)) {
    std::string name = TextOf(*src, members::LVInfo::Name);
    if (name.empty()) name = src->MemberText(members::LVInfo::Bez).substr(0, 20);
    Put(info, "Name", name.empty() ? "LV" : name);
    for (GaebNode* g = src->Slot(kinds::LVInfo::LVGlied); g; g = g->NextOfKind()) {
      auto& glied = static_cast<GaebObject&>(*g);
      const std::string_view typ = glied.MemberText(members::LVGlied::Typ);
      const int length = static_cast<int>(ParseIntegerPrefix(glied.MemberText(members::LVGlied::Laenge)));
      if (typ == "Position") itemLength_ = length;
      pugi::xml_node b = info.append_child("BoQBkdn");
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

void Exporter::Body(pugi::xml_node parent, GaebObject& owner) {
  pugi::xml_node body = parent.append_child("BoQBody");
  const bool sections = owner.Slot(kinds::LVBereich::LVBereich) != nullptr;
  pugi::xml_node list;
  auto itemlist = [&] {
    if (!list) list = body.append_child("Itemlist");
    return list;
  };
  for (GaebObject* c = NextObjectOf(owner.FirstChild()); c; c = NextObjectOf(c->NextSibling())) {
    switch (c->TypeId()) {
      case kTypeLVBereich: Category(body, *c); break;
      case kTypePosition: Item(itemlist(), *c); break;
      case kTypeZuschlPosition: MarkupItem(itemlist(), *c); break;
      case kTypeHinweis: {
        // Notes and execution descriptions go back as real bids return them: by their ID,
        // with the bidder's complements where they have any.
        pugi::xml_node host = sections ? body : itemlist();
        pugi::xml_node remark = host.append_child("Remark");
        remark.append_attribute("ID").set_value(IdOf(*c).c_str());
        Description(remark, *c);
        break;
      }
      case kTypeAusfBeschr: {
        pugi::xml_node host = sections ? body : itemlist();
        pugi::xml_node perf = host.append_child("PerfDescr");
        perf.append_attribute("ID").set_value(IdOf(*c).c_str());
        Put(perf, "PerfNo", c->MemberText(members::AusfBeschr::AusfNr));
        Description(perf, *c);
        break;
      }
      default: break;
    }
  }
  // The LV's body must be there; a section's only when it holds something.
  if (!body.first_child()) {
    if (owner.TypeId() == kTypeLV)
      body.append_child("Itemlist");
    else
      parent.remove_child(body);
  }
}

void Exporter::Category(pugi::xml_node parent, GaebObject& s) {
  pugi::xml_node c = parent.append_child("BoQCtgy");
  c.append_attribute("ID").set_value(IdOf(s).c_str());
  OzParts(c, s, false);
  Body(c, s);
  Totals(c, s, false);
}

void Exporter::Item(pugi::xml_node list, GaebObject& p) {
  pugi::xml_node item = list.append_child("Item");
  item.append_attribute("ID").set_value(IdOf(p).c_str());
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
      const Amount total = ItemTotal(Amount::ParseStored(ep), Amount::ParseStored(p.MemberText(members::Position::Menge)),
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

void Exporter::SubDescr(pugi::xml_node item, GaebObject& sub) {
  pugi::xml_node s = item.append_child("SubDescr");
  Put(s, "SubDNo", sub.MemberText(members::UnterBeschr::UbNr));
  Description(s, sub);
  if (IsJ(sub, members::UnterBeschr::MeAng) && !sub.MemberText(members::UnterBeschr::Menge).empty())
    PutNumber(s, "Qty", Decimal(sub.MemberText(members::UnterBeschr::Menge), 3, 3), kQtyDigits, sub);
  if (IsJ(sub, members::UnterBeschr::EPAng) && !sub.MemberText(members::UnterBeschr::EP).empty())
    PutNumber(s, "UP", Decimal(sub.MemberText(members::UnterBeschr::EP), upDecimals_, 3), kPriceDigits, sub);
}

void Exporter::MarkupItem(pugi::xml_node list, GaebObject& z) {
  pugi::xml_node item = list.append_child("MarkupItem");
  item.append_attribute("ID").set_value(IdOf(z).c_str());
  OzParts(item, z, true);
  PutAmount(item, "ITMarkup", z, members::ZuschlPosition::GBZuschl);
  if (!z.MemberText(members::ZuschlPosition::Zuschlag).empty())
    PutNumber(item, "Markup", Decimal(z.MemberText(members::ZuschlPosition::Zuschlag), 2, 6), kPercentDigits, z);
  PutAmount(item, "IT", z, members::ZuschlPosition::GB);
  Description(item, z);
}

// The bidder's complements of owner's long text; false when it has none.
bool Exporter::Description(pugi::xml_node parent, GaebObject& owner) {
  GaebObject* text = owner.Slot(kinds::Position::Beschreibung);
  GaebElement* element = text ? text->FindMember(members::Beschreibung::Langtext) : nullptr;
  if (!element || element->Kind() != KindLongText) return false;
  catalogue::CompletionList& completions = static_cast<LongTextElement&>(*element).Completions();
  if (!completions.HasBidderCompletion()) return false;
  pugi::xml_node description = parent.append_child("Description");
  const std::string id = PrivateText(*text, xmldata::kId);
  if (!id.empty()) description.append_attribute("ID").set_value(id.c_str());
  pugi::xml_node detail = description.append_child("CompleteText").append_child("DetailTxt");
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
    pugi::xml_node complement = detail.append_child("TextComplement");
    complement.append_attribute("Kind").set_value("Bidder");
    complement.append_attribute("MarkLbl").set_value(markLbl.c_str());
    if (!record[2].empty()) complement.append_attribute("ID").set_value(record[2].c_str());
    if (empty) complement.append_attribute("Empty").set_value("Yes");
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
    complement.append_child("ComplBody").append_child("span").text().set(empty ? "''" : utf8.c_str());
  }
  return true;
}

bool Exporter::Build(pugi::xml_document& doc) {
  GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe);
  GaebObject* lv = vergabe ? vergabe->Slot(kinds::Vergabe::LV) : nullptr;
  if (!lv) return false;
  struct Ids : TreeVisitor {
    explicit Ids(std::unordered_set<std::string>& ids) : ids(ids) {}
    unsigned Enter(GaebObject& o) override {
      if (const GaebElement* id = o.FindPrivateElement(xmldata::kId)) ids.emplace(id->Text());
      return 0;
    }
    std::unordered_set<std::string>& ids;
  } ids(given_);
  lv->Accept(ids);
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("utf-8");
  pugi::xml_node gaeb = doc.append_child("GAEB");
  gaeb.append_attribute("xmlns").set_value(gaebxml::PhaseNamespace("84", version_).c_str());
  Header(gaeb);
  pugi::xml_node award = gaeb.append_child("Award");
  Put(award, "DP", "84");
  AwardInfo(award, *vergabe);
  Bidder(award, *vergabe);
  BoQ(award, *lv);
  return true;
}

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

}  // namespace

bool IsXmlBorn(const GaebTree& tree) { return tree.FindPrivateObject(xmldata::kHeader) != nullptr; }

std::string DefaultX84Version(const GaebTree& tree) {
  const GaebObject* header = tree.FindPrivateObject(xmldata::kHeader);
  if (!header) return "3.3";
  const std::string version = PrivateText(*header, xmldata::kVersion);
  return version == "3.3" ? "3.3" : "3.2";
}

int ExportX84ToBuffer(GaebTree& tree, std::string& out, const X84Options& options) {
  const std::string version = options.version.empty() ? DefaultX84Version(tree) : options.version;
  if (version != "3.2" && version != "3.3") return 0;
  pugi::xml_document doc;
  Exporter exporter(tree, version, options);
  if (!exporter.Build(doc)) return 0;
  if (options.problems) *options.problems = exporter.Problems();
  // A bid the schema refuses is no bid a receiving system takes.
  if (!exporter.Problems().empty() && !options.force) return 0;
  out.clear();
  StringWriter writer(out);
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return 1;
}

int ExportX84(GaebTree& tree, const char* path, const X84Options& options) {
  if (!path) return 0;
  std::string text;
  if (!ExportX84ToBuffer(tree, text, options)) return 0;
  SafeFileWriter file(path);
  return file.Open() && file.Write(text) && file.Commit() ? 1 : 0;
}

}  // namespace kalvora
