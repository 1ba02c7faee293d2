// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/D84Check.h"

#include "document/BidderCompletion.h"
#include "document/Pricing.h"
#include "document/Texts.h"
#include "toolbox/Decimal.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace {

// Collects what is missing or suspect in a bid and turns it into the report shown before export.
// D84Gaps goes through the award, the bidder, the LV by way of Checker, the amounts and last the
// warnings; all append to one vector, so the order of the steps is the order of the report.
// D84ReportText makes the text and the item of each line from that vector, and CheckD84 lets the
// host's dialog decide whether the export goes on. The gaps point into the tree and must not be
// used once it is emptied or replaced.
class Checker {
 public:
  explicit Checker(std::vector<D84Gap>& out) : out_(out) {}

  // Works depth first: the gaps of a child section come before those of the positions directly in
  // its parent. A null first section simply ends the loop, which also ends the recursion.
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
      // Only a missing price is an error. A price of zero passes here and becomes a warning later
      // on.
      if (p.MemberText(members::Position::EP).empty())
        out_.push_back(
            {kTextD84NoUnitPrice, Named(oz, p, members::Position::OZ), FillFormat(unitPrice_, {oz}), false, &p});
      for (GaebNode* u = p.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
        auto& sub = static_cast<GaebObject&>(*u);
        // The quantity is missed only when both FrMenge and MeAng say "J"; either one alone asks
        // nothing of the bidder here.
        if (EqualsNoCase(sub.MemberText(members::UnterBeschr::FrMenge), "J") &&
            EqualsNoCase(sub.MemberText(members::UnterBeschr::MeAng), "J") &&
            sub.MemberText(members::UnterBeschr::Menge).empty()) {
          const GaebElement* number = sub.FindMember(members::UnterBeschr::UbNr);
          // The line names the OZ of the position, but the gap's object is the sub-description, so
          // going to it lands where the quantity is typed.
          out_.push_back({kTextD84NoSubQuantity, Named(oz, p, members::Position::OZ),
                          FillFormat(subQuantity_, {oz, std::to_string(number ? number->Integer() : 0)}), false, &sub});
        }
      }
    }
  }

  void Surcharges(GaebObject* first) {
    for (GaebNode* n = first; n; n = n->NextOfKind()) {
      auto& z = static_cast<GaebObject&>(*n);
      if (z.MemberText(members::ZuschlPosition::Zuschlag).empty()) {
        const std::string oz = catalogue::FormatOZ(z, z.MemberText(members::ZuschlPosition::OZ));
        out_.push_back(
            {kTextD84NoSurchargeRate, Named(oz, z, members::ZuschlPosition::OZ), FillFormat(rate_, {oz}), false, &z});
      }
    }
  }

 private:
  // The item as a gap names it: displayed, or as stored when the LV has no OZ mask (the
  // text then names no OZ, as it always did).
  static std::string Named(const std::string& displayed, const GaebObject& item, MemberId oz) {
    return displayed.empty() ? std::string(item.MemberText(oz)) : displayed;
  }

  std::vector<D84Gap>& out_;
  const std::string unitPrice_ = DocText(kTextD84NoUnitPrice);
  const std::string subQuantity_ = DocText(kTextD84NoSubQuantity);
  const std::string rate_ = DocText(kTextD84NoSurchargeRate);
};

// The item a text gap is reported for: the position, surcharge position or section
// around the description (the note or execution description itself has no OZ).
const GaebObject* OzHolder(const GaebObject* o) {
  for (; o; o = o->Parent())
    if (o->TypeId() == kTypePosition || o->TypeId() == kTypeZuschlPosition || o->TypeId() == kTypeLVBereich) return o;
  return nullptr;
}

std::string OzOf(const GaebObject& o) {
  const MemberId oz = o.TypeId() == kTypeLVBereich ? members::LVBereich::OZ : members::Position::OZ;
  const std::string shown = catalogue::FormatOZ(o, o.MemberText(oz));
  return shown.empty() ? std::string(o.MemberText(oz)) : shown;
}

// Text that is no number is neither zero nor empty here; it gives false and is left to AmountGaps,
// which reports it as an error.
bool IsZeroOrEmpty(std::string_view text) {
  const Decimal value = Decimal::ParseStored(text);
  return text.empty() || (value.IsValid() && value.IsZero());
}

// The warnings of the LV in document order, walked without recursion.
void Warnings(GaebObject& lv, std::vector<D84Gap>& out) {
  // The arguments are views, often of a string made within the call itself, so the text is put
  // together before warn returns and nothing keeps the views.
  auto warn = [&out](int text, GaebObject& item, std::initializer_list<std::string_view> args) {
    const std::string oz = OzOf(item);
    out.push_back({text, oz, FillFormat(DocText(text), args), true, &item});
  };
  for (GaebObject* o = &lv; o;) {
    switch (o->TypeId()) {
      case kTypePosition: {
        const std::string_view ep = o->MemberText(members::Position::EP);
        // An empty price is already an error from Checker and is not warned about again. Positions
        // with Entf "J" are passed over. One position can get both warnings, for its quantity and
        // for its price.
        if (!ep.empty() && !o->MemberIsLetter(members::Position::Entf, 'J')) {
          if (IsZeroOrEmpty(o->MemberText(members::Position::Menge)))
            warn(kTextD84PricedWithoutQuantity, *o, {OzOf(*o)});
          if (IsZeroOrEmpty(ep)) warn(kTextD84ZeroPrice, *o, {OzOf(*o)});
        }
        break;
      }
      case kTypeZuschlPosition:
        if (!o->MemberIsLetter(members::ZuschlPosition::Entf, 'J') &&
            IsZeroOrEmpty(o->MemberText(members::ZuschlPosition::GBZuschl)))
          warn(kTextD84NothingToSurcharge, *o, {OzOf(*o)});
        break;
      case kTypeBeschreibung: {
        const GaebObject* holder = OzHolder(o->Parent());
        // One warning for each blank gap, so a text with three open questions gives three lines.
        // The list is empty when the description does not announce bidder completions.
        for (const std::string& label : EmptyBidderTexts(*o)) {
          // The gap points to the object that owns the description, not to the description itself.
          // The OZ comes from the holder, which may lie further up; a text with no holder above it
          // gets an empty OZ.
          GaebObject& item = o->Parent() ? *o->Parent() : *o;
          const std::string oz = holder ? OzOf(*holder) : std::string();
          out.push_back(
              {kTextD84EmptyBidderText, oz, FillFormat(DocText(kTextD84EmptyBidderText), {oz, label}), true, &item});
        }
        break;
      }
      default: break;
    }
    // Children come first, then the next sibling. When there is none, the walk climbs until an
    // ancestor has one, and it stops at the LV, so that objects beside the LV are never visited.
    if (GaebObject* child = o->FirstChildObject()) {
      o = child;
      continue;
    }
    while (o != &lv && !GaebObject::NextObject(o)) o = o->Parent();
    o = o == &lv ? nullptr : GaebObject::NextObject(o);
  }
}

}  // namespace

int DateKey(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  char separator = 0;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // The check on count comes first because it guards the array index. A part may be at most
      // 9999 before another digit is added, so it never exceeds 9999 * 10 + 9 = 99999 and cannot
      // overflow.
      if (count >= 3 || parts[count] > 9999) return 0;
      parts[count] = parts[count] * 10 + (c - '0');
      digit = true;
    } else if ((c == '.' || c == '-') && digit && (separator == 0 || separator == c)) {
      // The first separator fixes the kind for the rest, and each needs a digit before it:
      // "3.11-2026" and "3..2026" both give 0. Spaces are skipped, so "3. 11. 2026" is read.
      separator = c;
      ++count;
      digit = false;
    } else if (c != ' ') {
      return 0;
    }
  }
  // Exactly two separators and a digit after the last one; "3.11." and "3.11" are no dates.
  if (count != 2 || !digit) return 0;
  // A hyphen means year first, a dot means day first. "2026-11-03" and "3.11.2026" both come out
  // as 2026 * 10000 + 11 * 100 + 3 = 20261103, so keys compare in the order of the days.
  const int year = separator == '-' ? parts[0] : parts[2], day = separator == '-' ? parts[2] : parts[0];
  const int month = parts[1];
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return year * 10000 + month * 100 + day;
}

std::vector<D84Gap> D84Gaps(GaebTree& tree, bool recalculated) {
  std::vector<D84Gap> out;
  auto gap = [&out](int text) { out.push_back({text, std::string(), DocText(text)}); };
  GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) {
    gap(kTextD84NoAward);
    // Everything below hangs on the award, so this one gap is the whole result.
    return out;
  }
  if (GaebObject* info = vergabe->Slot(kinds::Vergabe::VergabeInfo)) {
    if (info->MemberText(members::VergabeInfo::Wae).empty()) gap(kTextD84NoCurrency);
  } else {
    gap(kTextD84NoAwardInfo);
  }
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  // The check changes the tree here: a missing AN and Adresse are made. A new address is empty, so
  // name and postcode are then both reported. The error for no bidder remains for the case that AN
  // cannot be made.
  if (!bidder) bidder = vergabe->CreateAN();
  if (bidder) {
    GaebObject* address = bidder->Slot(kinds::AN::Adresse);
    if (!address) address = bidder->CreateAdresse();
    if (!address || address->MemberText(members::Adresse::Name1).empty()) gap(kTextD84NoBidderName);
    if (!address || address->MemberText(members::Adresse::PLZ).empty()) gap(kTextD84NoBidderPostcode);
  } else {
    gap(kTextD84NoBidder);
  }
  GaebObject* lv = vergabe->Slot(kinds::Vergabe::LV);
  if (!lv) {
    gap(kTextD84NoLV);
    // Without an LV the amounts, the comparison of dates and the other warnings are left out as
    // well.
    return out;
  }
  Checker check(out);
  // The sections come before the positions that stand directly below the LV, the same order
  // Sections keeps within a section.
  check.Sections(lv->Slot(kinds::LV::LVBereich));
  check.Positions(lv->Slot(kinds::LV::Position));
  check.Surcharges(lv->Slot(kinds::LV::ZuschlPosition));
  for (D84Gap& gap : AmountGaps(tree, recalculated)) out.push_back(std::move(gap));
  if (const GaebObject* info = vergabe->Slot(kinds::Vergabe::VergabeInfo)) {
    const std::string_view bid = info->MemberText(members::VergabeInfo::AngebDatum);
    const std::string_view opening = info->MemberText(members::VergabeInfo::ErDatum);
    const int bidKey = DateKey(bid), openingKey = DateKey(opening);
    // A key of 0 stands for an empty or unreadable date, and then nothing is compared. Bid
    // 20261105 against opening 20261103 warns; the same day does not.
    if (bidKey && openingKey && bidKey > openingKey)
      out.push_back({kTextD84BidAfterOpening, std::string(),
                     FillFormat(DocText(kTextD84BidAfterOpening), {bid, opening}), true, nullptr});
  }
  Warnings(*lv, out);
  return out;
}

// Every amount the bid cannot carry, an error each: a bid with a price that is no number or
// does not fit its field is not exported as if it were complete.
std::vector<D84Gap> AmountGaps(const GaebTree& tree, bool recalculated) {
  std::vector<D84Gap> out;
  for (const AmountProblem& problem : FindAmountProblems(tree, recalculated)) {
    const GaebObject& item = *problem.item;
    // An amount held by anything but a position, surcharge position or section is named as one of
    // the LV's totals, with an empty OZ.
    int what = kTextItemLvTotals;
    std::string oz;
    if (item.TypeId() == kTypePosition || item.TypeId() == kTypeZuschlPosition || item.TypeId() == kTypeLVBereich) {
      what = item.TypeId() == kTypePosition         ? kTextItemPosition
             : item.TypeId() == kTypeZuschlPosition ? kTextItemSurcharge
                                                    : kTextItemSection;
      const std::string_view raw = item.MemberText(members::Position::OZ);
      oz = catalogue::FormatOZ(item, raw);
      if (oz.empty()) oz = raw;
    }
    const int text = problem.fault == AmountFault::kNoNumber   ? kTextD84NoNumber
                     : problem.fault == AmountFault::kTooLarge ? kTextD84TooLarge
                                                               : kTextD84NotComputed;
    const std::string digits = std::to_string(problem.digits);
    // An amount that was not computed has no text to quote, so its format gets four arguments
    // where the others get five. The order must match the placeholders of the text.
    const std::string line = problem.fault == AmountFault::kNotComputed
                                 ? FillFormat(DocText(text), {DocText(what), oz, problem.field, digits})
                                 : FillFormat(DocText(text), {DocText(what), oz, problem.field, problem.text, digits});
    // The warning flag keeps its default of false, so these gaps count as errors in D84CheckText
    // and CheckD84.
    out.push_back({text, oz, line});
  }
  return out;
}

std::string D84CheckText(GaebTree& tree, bool recalculated) {
  std::string out;
  // The whole check runs, warnings included, and these are dropped afterwards. The tree may
  // therefore gain an AN or Adresse here too.
  for (const D84Gap& gap : D84Gaps(tree, recalculated))
    if (!gap.warning) out += gap.text;
  return out;
}

std::string D84ReportText(const std::vector<D84Gap>& gaps, std::vector<GaebObject*>* lineObjects) {
  std::string out;
  auto add = [&](const std::string& text, GaebObject* object) {
    out += text;
    if (!lineObjects) return;
    // One entry per line of the text (a few texts run over two lines).
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      lineObjects->push_back(object);
  };
  // Errors are added in a pass of their own, so they stand above the heading even if the caller's
  // list mixes them with warnings.
  for (const D84Gap& gap : gaps)
    if (!gap.warning) add(gap.text, gap.object);
  bool headed = false;
  for (const D84Gap& gap : gaps) {
    if (!gap.warning) continue;
    // The heading comes once, at the first warning, with an empty line before it only when errors
    // stand above. It goes through add as well, which gives its lines null entries and keeps
    // lineObjects in step with the text.
    if (!headed) add((out.empty() ? "" : "\r\n") + DocText(kTextD84WarningsHeading), nullptr);
    headed = true;
    add(gap.text, gap.object);
  }
  return out;
}

bool CheckD84(GaebTree& tree, DocumentHost& host, const std::string& documentPath) {
  ReportRequest report;
  // Passing true asserts that the totals are up to date, so the caller has to recalculate the tree
  // beforehand.
  const std::vector<D84Gap> gaps = D84Gaps(tree, true);
  report.text = D84ReportText(gaps, &report.lineObjects);
  if (report.text.empty()) return true;
  report.exportByDefault = true;
  // One error is enough to turn the default away from export; with warnings alone it stays on
  // export.
  for (const D84Gap& gap : gaps) report.exportByDefault = report.exportByDefault && gap.warning;
  report.caption = DocText(kTextD84CheckCaption);
  report.heading = DocText(kTextD84CheckHeading);
  report.path = documentPath;
  report.withExport = true;
  // Any other way out of the dialog counts as a refusal.
  return host.RunReport(report) == kReportExport;
}

}  // namespace kalvora::document
