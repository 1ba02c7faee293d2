// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/KindTexts.h"

#include "document/Pricing.h"
#include "presentation/FormTexts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::presentation {

namespace {

namespace P = members::Position;

// Turns the members of an item or a section into display lines, appended in the order in which the
// tests stand, so moving a test moves its line on the form. Most tests are independent, and one
// object can collect many lines. Has tells whether a member is set, MemberIsLetter and Integer
// what it says. AddAssignments serves items, their partial quantities and sections alike, and
// JoinLines makes one text of a finished list.
bool Has(const GaebObject& o, MemberId member) { return o.MemberHasValue(member); }

// A missing element reads as 0, which is also the running number of a base item. Callers therefore
// ask Has before they interpret a running number.
long long Integer(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? e->Integer() : 0;
}

// head, a blank and tail.
std::string Joined(std::string head, std::string_view tail) {
  head += ' ';
  head += tail;
  return head;
}

// The OZ as the user knows it; the raw text where the LV gives no OZ structure.
std::string ShownOz(const GaebNode& node, std::string_view raw) {
  std::string shown = catalogue::FormatOZ(node, raw);
  return shown.empty() ? std::string(raw) : shown;
}

// "Zuordnung: type name key" for each catalogue assignment of o.
void AddAssignments(const GaebObject& o, int label, std::vector<std::string>& lines) {
  for (const GaebNode* n = o.Slot(kinds::Position::KatZuord); n; n = n->NextOfKind()) {
    const auto& a = static_cast<const GaebObject&>(*n);
    std::string line = document::DocText(label) + ":";
    // Parts without a value are skipped without leaving a gap: type and key alone give "label:
    // type key". An assignment with none of the three still gets its line, just the label and
    // colon.
    for (MemberId member : {members::KatZuord::KatTyp, members::KatZuord::KatName, members::KatZuord::KatSchl})
      if (Has(a, member)) line = Joined(std::move(line), a.MemberText(member));
    lines.push_back(std::move(line));
  }
}

std::string WithNumber(int label, long long n) { return Joined(document::DocText(label), std::to_string(n)); }

}  // namespace

std::vector<std::string> ItemKindLines(const GaebObject& item) {
  std::vector<std::string> lines;
  // A missing Bedarf means a normal item. A Bedarf with a letter other than these two adds no line
  // at all.
  if (!Has(item, P::Bedarf))
    lines.push_back(document::DocText(kTextKindNormal));
  else if (item.MemberIsLetter(P::Bedarf, 'e'))
    lines.push_back(document::DocText(kTextKindContingencyNoTotal));
  else if (item.MemberIsLetter(P::Bedarf, 'm'))
    lines.push_back(document::DocText(kTextKindContingencyWithTotal));
  if (Has(item, P::ZZLfdNr)) {
    // The running number only chooses between base (0) and alternative (above 0); the line shows
    // the group. Group 2 with running number 3 gives the alternative text followed by 2. A
    // negative running number gives no line.
    const long long running = Integer(item, P::ZZLfdNr);
    const long long group = Integer(item, P::ZZGruppeNr);
    if (running == 0)
      lines.push_back(WithNumber(kTextKindBase, group));
    else if (running > 0)
      lines.push_back(WithNumber(kTextKindAlternative, group));
  }
  if (item.MemberIsLetter(P::Beauftragt, 'b')) lines.push_back(document::DocText(kTextKindAwarded));
  if (item.MemberIsLetter(P::Beauftragt, 'z')) lines.push_back(document::DocText(kTextKindDeferred));
  if (item.MemberIsLetter(P::Entf, 'j')) lines.push_back(document::DocText(kTextKindPositionRemoved));
  if (item.MemberIsLetter(P::StPos, 'j')) lines.push_back(document::DocText(kTextKindDayWork));
  if (item.MemberIsLetter(P::SPos, 'j')) lines.push_back(document::DocText(kTextKindKeyPosition));
  if (item.MemberIsLetter(P::Bezuschl, 'j')) lines.push_back(document::DocText(kTextKindToSurcharge));
  if (item.MemberIsLetter(P::EPAufgl, 'j')) lines.push_back(document::DocText(kTextKindPriceBreakdown));
  if (Has(item, P::NachtrNr))
    lines.push_back(Joined(document::DocText(kTextKindAddendumNumber), item.MemberText(P::NachtrNr)));
  if (Has(item, P::NachtrStatus)) {
    // The status digit is an offset into eight consecutive text ids: "3" picks
    // kTextKindAddendumStatus1 + 2, so those ids have to stay together and in order. Texts such as
    // "9" or "12" get the unknown status.
    const std::string_view status = item.MemberText(P::NachtrStatus);
    const int text = status.size() == 1 && status[0] >= '1' && status[0] <= '8'
                         ? kTextKindAddendumStatus1 + (status[0] - '1')
                         : kTextKindUnknownStatus;
    lines.push_back(Joined(document::DocText(kTextKindAddendumStatus), document::DocText(text)));
  }
  const std::string_view bezugOz = item.MemberText(P::BezugOZ);
  if (item.MemberIsLetter(P::BezugBeschr, 'b')) lines.push_back(document::DocText(kTextKindReferenceDescription));
  // A repeated description names the OZ it refers to here, and the reference line below names it
  // again unless BezugAusfNr is set.
  if (item.MemberIsLetter(P::BezugBeschr, 'w')) {
    std::string line = document::DocText(kTextKindRepeatDescription);
    if (!bezugOz.empty()) line = Joined(std::move(line), ShownOz(item, bezugOz));
    lines.push_back(std::move(line));
  }
  // A reference to an execution number takes precedence; the OZ line appears only without one.
  if (Has(item, P::BezugAusfNr))
    lines.push_back(Joined(document::DocText(kTextKindPerExecution), item.MemberText(P::BezugAusfNr)));
  else if (!bezugOz.empty())
    lines.push_back(Joined(document::DocText(kTextKindReferenceOz), ShownOz(item, bezugOz)));
  if (item.MemberIsLetter(P::LeitBeschr, 'j')) lines.push_back(document::DocText(kTextKindLeadDescription));
  if (item.MemberIsLetter(P::FrMenge, 'j')) lines.push_back(document::DocText(kTextKindFreeQuantity));
  AddAssignments(item, kTextKindAssignment, lines);
  // Each partial quantity is followed directly by its own assignments, so the lines read as a
  // group. A percentage is preferred to an absolute quantity: 25 in MengeProz ends the line with
  // "25 %", whatever Menge holds.
  for (const GaebNode* n = item.Slot(kinds::Position::Mengensplit); n; n = n->NextOfKind()) {
    const auto& split = static_cast<const GaebObject&>(*n);
    std::string line = document::DocText(kTextKindPartQuantity) + ":";
    if (Has(split, members::Mengensplit::MengeProz))
      line = Joined(Joined(std::move(line), split.MemberText(members::Mengensplit::MengeProz)), "%");
    else if (Has(split, members::Mengensplit::Menge))
      line = Joined(std::move(line), split.MemberText(members::Mengensplit::Menge));
    lines.push_back(std::move(line));
    AddAssignments(split, kTextKindPartAssignment, lines);
  }
  // The type is asked first because ordinary positions come through here too, and ZuschlArt is a
  // member of ZuschlPosition.
  if (item.TypeId() == kTypeZuschlPosition && item.MemberIsLetter(members::ZuschlPosition::ZuschlArt, 'p')) {
    lines.push_back(document::DocText(kTextKindPartQuantities) + ":");
    // One OZ index for all the named positions.
    document::PositionIndexPtr index = document::MakePositionIndex(item);
    for (const GaebNode* n = item.Slot(kinds::ZuschlPosition::ZuschlTMenge); n; n = n->NextOfKind()) {
      const auto& part = static_cast<const GaebObject&>(*n);
      const std::string_view oz = part.MemberText(members::ZuschlTMenge::OZ);
      // Without an index no position counts as found, so each named OZ then gets the error text in
      // place of its quantity.
      const bool found = index && document::FindPosition(*index, oz);
      lines.push_back(Joined(ShownOz(item, oz), found ? part.MemberText(members::ZuschlTMenge::TMenge)
                                                      : document::DocText(document::kTextError)));
    }
  }
  return lines;
}

std::vector<std::string> SectionKindLines(const GaebObject& section) {
  std::vector<std::string> lines;
  if (!Has(section, members::LVBereich::Beauftragt)) lines.push_back(document::DocText(kTextKindNormalSection));
  // A section without a running number is an ordinary one, not the base of a group.
  if (Has(section, members::LVBereich::ZZVLfdNr)) {
    // Unlike the item lines, an alternative section also shows its running number: group 2 with
    // running number 3 gives "3.", the alternative text and 2. A negative number adds no line.
    const long long running = Integer(section, members::LVBereich::ZZVLfdNr);
    const long long group = Integer(section, members::LVBereich::ZZVGruppeNr);
    if (running == 0)
      lines.push_back(WithNumber(kTextKindBase, group));
    else if (running > 0)
      lines.push_back(Joined(std::to_string(running) + ".", WithNumber(kTextKindAlternative, group)));
  }
  if (section.MemberIsLetter(members::LVBereich::Beauftragt, 'b')) lines.push_back(document::DocText(kTextKindAwarded));
  if (section.MemberIsLetter(members::LVBereich::Beauftragt, 'z'))
    lines.push_back(document::DocText(kTextKindDeferred));
  if (section.MemberIsLetter(members::LVBereich::Entf, 'j'))
    lines.push_back(document::DocText(kTextKindSectionRemoved));
  AddAssignments(section, kTextKindAssignment, lines);
  return lines;
}

// The letter 'p' is the same one that makes ItemKindLines list the named positions.
std::string SurchargeBaseText(const GaebObject& surcharge) {
  if (surcharge.MemberIsLetter(members::ZuschlPosition::ZuschlArt, 'z')) return document::DocText(kTextSurchargeMarked);
  if (surcharge.MemberIsLetter(members::ZuschlPosition::ZuschlArt, 'a')) return document::DocText(kTextSurchargeAll);
  if (surcharge.MemberIsLetter(members::ZuschlPosition::ZuschlArt, 'p')) return document::DocText(kTextSurchargeParts);
  return std::string();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    // The separator depends on the text so far, not on the line's index, so there is none after
    // the last line. Empty lines at the start leave no trace, while an empty line after a
    // non-empty one is kept.
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return out;
}

}  // namespace kalvora::presentation
