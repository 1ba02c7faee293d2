// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/D84Check.h"

#include "document/Pricing.h"
#include "document/Texts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::document {

namespace {

class Checker {
 public:
  explicit Checker(std::string& out) : out_(out) {}

  void Sections(GaebObject* first) {
    for (GaebNode* s = first; s; s = s->NextOfKind()) {
      auto& section = static_cast<GaebObject&>(*s);
      Sections(section.Slot(kinds::LVBereich::LVBereich));
      Positions(section.Slot(kinds::LVBereich::Position));
      Surcharges(section.Slot(kinds::LVBereich::ZuschlPosition));
    }
  }

  void Positions(GaebObject* first) {
    for (GaebNode* n = first; n; n = n->NextOfKind()) {
      auto& p = static_cast<GaebObject&>(*n);
      const std::string oz = catalogue::FormatOZ(p, p.MemberText(members::Position::OZ));
      if (p.MemberText(members::Position::EP).empty()) out_ += FillFormat(unitPrice_, {oz});
      for (GaebNode* u = p.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
        auto& sub = static_cast<GaebObject&>(*u);
        if (EqualsNoCase(sub.MemberText(members::UnterBeschr::FrMenge), "J") &&
            EqualsNoCase(sub.MemberText(members::UnterBeschr::MeAng), "J") &&
            sub.MemberText(members::UnterBeschr::Menge).empty()) {
          const GaebElement* number = sub.FindMember(members::UnterBeschr::UbNr);
          out_ += FillFormat(subQuantity_, {oz, std::to_string(number ? number->Integer() : 0)});
        }
      }
    }
  }

  void Surcharges(GaebObject* first) {
    for (GaebNode* n = first; n; n = n->NextOfKind()) {
      auto& z = static_cast<GaebObject&>(*n);
      if (z.MemberText(members::ZuschlPosition::Zuschlag).empty())
        out_ += FillFormat(rate_, {catalogue::FormatOZ(z, z.MemberText(members::ZuschlPosition::OZ))});
    }
  }

 private:
  std::string& out_;
  const std::string unitPrice_ = DocText(kTextD84NoUnitPrice);
  const std::string subQuantity_ = DocText(kTextD84NoSubQuantity);
  const std::string rate_ = DocText(kTextD84NoSurchargeRate);
};

}  // namespace

std::string D84CheckText(GaebTree& tree) {
  GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) return DocText(kTextD84NoAward);
  std::string out;
  if (GaebObject* info = vergabe->Slot(kinds::Vergabe::VergabeInfo)) {
    if (info->MemberText(members::VergabeInfo::Wae).empty()) out += DocText(kTextD84NoCurrency);
  } else {
    out += DocText(kTextD84NoAwardInfo);
  }
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  if (!bidder) bidder = vergabe->CreateAN();
  if (bidder) {
    GaebObject* address = bidder->Slot(kinds::AN::Adresse);
    if (!address) address = bidder->CreateAdresse();
    if (!address || address->MemberText(members::Adresse::Name1).empty()) out += DocText(kTextD84NoBidderName);
    if (!address || address->MemberText(members::Adresse::PLZ).empty()) out += DocText(kTextD84NoBidderPostcode);
  } else {
    out += DocText(kTextD84NoBidder);
  }
  GaebObject* lv = vergabe->Slot(kinds::Vergabe::LV);
  if (!lv) return out + DocText(kTextD84NoLV);
  Checker check(out);
  check.Sections(lv->Slot(kinds::LV::LVBereich));
  check.Positions(lv->Slot(kinds::LV::Position));
  check.Surcharges(lv->Slot(kinds::LV::ZuschlPosition));
  return out;
}

bool CheckD84(GaebTree& tree, DocumentHost& host, const std::string& documentPath) {
  ReportRequest report;
  report.text = D84CheckText(tree);
  if (report.text.empty()) return true;
  report.caption = DocText(kTextD84CheckCaption);
  report.heading = DocText(kTextD84CheckHeading);
  report.path = documentPath;
  report.withExport = true;
  return host.RunReport(report) == kReportExport;
}

}  // namespace kalvora::document
