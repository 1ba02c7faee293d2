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
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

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
  Exporter(GaebTree& tree, std::string version) : tree_(tree), version_(std::move(version)) {}

  bool Build(pugi::xml_document& doc);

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
  void PutAmount(pugi::xml_node parent, const char* name, const GaebObject& o, MemberId member) {
    if (!o.MemberText(member).empty()) Put(parent, name, Decimal(o.MemberText(member), 2, 2));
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

  GaebTree& tree_;
  std::string version_;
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
  if (!info) return;
  const std::string boqId = PrivateText(*info, xmldata::kBoQId);
  if (boqId.empty() && info->MemberText(members::VergabeInfo::Wae).empty()) return;
  pugi::xml_node a = award.append_child("AwardInfo");
  if (!boqId.empty()) Put(a, "BoQID", boqId);
  if (!info->MemberText(members::VergabeInfo::Wae).empty()) {
    PutText(a, "Cur", *info, members::VergabeInfo::Wae);
    PutText(a, "CurLbl", *info, members::VergabeInfo::WaeBez);
  }
  const std::string bidDate = DateToXml(info->MemberText(members::VergabeInfo::AngebDatum));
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
  if (!bidder) return;
  static const struct {
    const char* xml;
    MemberId member;
  } kParty[] = {
      {"DPNo", members::AN::DVNr},
      {"AwardNo", members::AN::VergNr},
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
  Put(t, "Total", Decimal(sum.empty() ? "0" : sum, 2, 2));
  if (!src.MemberText(m::SummePsch).empty()) {
    PutAmount(t, "TotalLSUM", src, m::SummePsch);
  } else if (!src.MemberText(m::NachlassAbs).empty() || !src.MemberText(m::NachlassProz).empty()) {
    if (!src.MemberText(m::NachlassAbs).empty())
      PutAmount(t, "DiscountAmt", src, m::NachlassAbs);
    else
      Put(t, "DiscountPcnt", Decimal(src.MemberText(m::NachlassProz), 2, 6));
    const std::string_view after = src.MemberText(m::SummeNachNL);
    Put(t, "TotAfterDisc", Decimal(after.empty() ? sum : after, 2, 2));
  }
  if (!lv || src.MemberText(m::USt).empty()) return;
  Put(t, "VAT", Decimal(src.MemberText(m::USt), 2, 2));
  const std::string_view gross = src.MemberText(m::SummeBrutto);
  if (gross.empty()) return;
  // The net amount the VAT is on: the lump sum, else the sum after the discount.
  std::string net(src.MemberText(m::SummePsch));
  if (net.empty()) net = src.MemberText(m::SummeNachNL);
  if (net.empty()) net = sum;
  Put(t, "TotalNet", Decimal(net, 2, 2));
  // Both are two-decimal amounts: their difference is exact in cents.
  auto cents = [](std::string_view amount) {
    const std::string d = Decimal(amount, 2, 2);
    const bool negative = !d.empty() && d[0] == '-';
    long long c = 0;
    for (char ch : d)
      if (IsDigit(ch)) c = c * 10 + (ch - '0');
    return negative ? -c : c;
  };
  const long long vat = cents(gross) - cents(net);
  const long long magnitude = vat < 0 ? -vat : vat;
  std::string vatText =
      std::to_string(magnitude / 100) + "." + (magnitude % 100 < 10 ? "0" : "") + std::to_string(magnitude % 100);
  Put(t, "VATAmount", (vat < 0 ? "-" : "") + vatText);
  Put(t, "TotalGross", Decimal(gross, 2, 2));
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
        // Notes and execution descriptions go back only with the bidder's complements.
        pugi::xml_node host = sections ? body : itemlist();
        pugi::xml_node remark = host.append_child("Remark");
        remark.append_attribute("ID").set_value(IdOf(*c).c_str());
        if (!Description(remark, *c)) host.remove_child(remark);
        break;
      }
      case kTypeAusfBeschr: {
        pugi::xml_node host = sections ? body : itemlist();
        pugi::xml_node perf = host.append_child("PerfDescr");
        perf.append_attribute("ID").set_value(IdOf(*c).c_str());
        Put(perf, "PerfNo", c->MemberText(members::AusfBeschr::AusfNr));
        if (!Description(perf, *c)) host.remove_child(perf);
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
    Put(item, "Qty", Decimal(p.MemberText(members::Position::Menge), 3, 3));
  if (offered) {
    const int decimals = std::min(3, std::max(upDecimals_, DecimalsOf(ep)));
    Put(item, "UP", Decimal(ep, decimals, 3));
    if (IsJ(p, members::Position::EPAufgl)) {
      namespace m = members::Position;
      const MemberId shares[] = {m::EPAnteil1, m::EPAnteil2, m::EPAnteil3, m::EPAnteil4, m::EPAnteil5, m::EPAnteil6};
      for (int i = 1; i <= 6; ++i) {
        const std::string_view share = p.MemberText(shares[i - 1]);
        if (!share.empty())
          Put(item, ("UPComp" + std::to_string(i)).c_str(),
              Decimal(share, std::min(3, std::max(upDecimals_, DecimalsOf(share))), 3));
      }
    }
    if (!p.MemberText(members::Position::NachlassProz).empty())
      Put(item, "DiscountPcnt", Decimal(p.MemberText(members::Position::NachlassProz), 2, 6));
    PutAmount(item, "IT", p, members::Position::GB);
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
    Put(s, "Qty", Decimal(sub.MemberText(members::UnterBeschr::Menge), 3, 3));
  if (IsJ(sub, members::UnterBeschr::EPAng) && !sub.MemberText(members::UnterBeschr::EP).empty())
    Put(s, "UP", Decimal(sub.MemberText(members::UnterBeschr::EP), upDecimals_, 3));
}

void Exporter::MarkupItem(pugi::xml_node list, GaebObject& z) {
  pugi::xml_node item = list.append_child("MarkupItem");
  item.append_attribute("ID").set_value(IdOf(z).c_str());
  OzParts(item, z, true);
  PutAmount(item, "ITMarkup", z, members::ZuschlPosition::GBZuschl);
  if (!z.MemberText(members::ZuschlPosition::Zuschlag).empty())
    Put(item, "Markup", Decimal(z.MemberText(members::ZuschlPosition::Zuschlag), 2, 6));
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
  Exporter exporter(tree, version);
  if (!exporter.Build(doc)) return 0;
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
