// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TreeLabels.h"

#include "document/Pricing.h"
#include "resources/Strings.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

using presentation::ItemKind;

namespace {

// Builds the label text and picks the image number for the items of the document tree. Label
// chooses a pattern by item kind: sections and positions show their number segment, bracketed
// flags and a text, while the description-like kinds share DescriptionTail. The segment is cut out
// of the full OZ by OzSegment, from the level lengths in mask_ and the object's depth; OzMask
// collects such lengths from the LV's info object. Where an info or description object is absent,
// the label is shorter or empty.
std::string Abbreviation(UiTextId id) { return UiString(id); }

// The member must be exactly one character, in either case: "j" and "J" match 'J', but "Ja" and an
// empty text do not.
bool IsYes(const GaebObject& o, MemberId member, char letter) {
  const std::string_view t = o.MemberText(member);
  return t.size() == 1 && AsciiLower(t[0]) == AsciiLower(letter);
}

// "Present and 0": the element has a value and its integer value is 0.
bool IsPresentZero(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e && !e->IsEmpty() && e->Integer() == 0;
}

std::string Plain(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? PlainText(*e) : std::string();
}

// The comma goes only between flags, so "A" and then "B" give "A,B", and an empty abbreviation
// leaves no stray comma.
void AddFlag(std::string& flags, const std::string& flag) {
  if (flag.empty()) return;
  if (!flags.empty()) flags += ',';
  flags += flag;
}

// Texts are joined by appending: GCC 12 misreads "literal" + string as an overlapping copy.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string Bracketed(const std::string& flags) { return flags.empty() ? std::string() : Join({"[", flags, "]"}); }

// Looks at direct children only and returns the first match, or null.
GaebObject* FirstObjectOfType(const GaebObject& parent, int typeId) {
  for (GaebObject* c = parent.FirstChildObject(); c; c = GaebObject::NextObject(c))
    if (c->TypeId() == typeId) return c;
  return nullptr;
}

// The TB flag and the short text of a description, as the note, sub-description and
// description labels show it: "[TB] text" or " text".
std::string DescriptionTail(const GaebObject& d) {
  const std::string tb = IsYes(d, members::Beschreibung::LangtextTB, 'J')
                             ? Bracketed(Abbreviation(UiTextId::kMarkBidderText))
                             : std::string();
  return Join({tb, " ", Plain(d, members::Beschreibung::Kurztext)});
}

}  // namespace

// Without a default case, a compiler's switch warning can point out a kind added later. kNone ends
// at 0, the same image as the LV.
int ImageOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::kGeneral:
    case ItemKind::kLV: return 0;
    case ItemKind::kSection: return 2;
    case ItemKind::kPosition: return 4;
    case ItemKind::kSurcharge: return 6;
    case ItemKind::kNote: return 8;
    case ItemKind::kExecution: return 10;
    case ItemKind::kExecutionText:
    case ItemKind::kFrontOrBackText:
    case ItemKind::kPrivateText: return 12;
    case ItemKind::kSubDescription: return 14;
    case ItemKind::kNone: break;
  }
  return 0;
}

// Follows the first Vergabe, its first LV and that LV's info object. If one is absent the mask is
// empty, and OzSegment then returns no segment for any level.
std::vector<int> OzMask(const GaebTree& tree) {
  std::vector<int> mask;
  GaebObject* vergabe = FirstObjectOfType(tree, kTypeVergabe);
  GaebObject* lv = vergabe ? FirstObjectOfType(*vergabe, kTypeLV) : nullptr;
  GaebObject* info = lv ? FirstObjectOfType(*lv, kTypeLVInfo) : nullptr;
  if (!info) return mask;
  for (GaebObject* c = info->FirstChildObject(); c; c = GaebObject::NextObject(c))
    if (c->TypeId() == kTypeLVGlied) {
      const GaebElement* length = c->FindMember(members::LVGlied::Laenge);
      // A level without a length still gets an entry, since the position in the mask is the level
      // number.
      mask.push_back(length ? static_cast<int>(length->Integer()) : 0);
    }
  return mask;
}

// Levels count from 1. With mask {2,2,4}, OZ "01020030" and level 3, the first two entries move
// the offset to 4, the cut is "0030" and the result "30". A level below 1 or above 10 gives an
// empty string.
std::string OzSegment(std::string_view oz, const std::vector<int>& mask, int level) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < mask.size() && level <= 10; ++i) {
    // A negative length would become a huge number in the unsigned cast, so it counts as 0.
    const std::size_t length = mask[i] > 0 ? static_cast<std::size_t>(mask[i]) : 0;
    if (static_cast<int>(i) + 1 == level) {
      // substr throws when the offset lies beyond the end, so an OZ shorter than the mask gives an
      // empty cut instead.
      std::string_view cut = offset < oz.size() ? oz.substr(offset, length) : std::string_view();
      while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
      // Trailing blanks are gone by now, so an all-blank segment is empty and counts as skipped.
      // The last character is kept, which turns "00" into "0".
      if (!cut.empty()) {
        while (cut.size() > 1 && (cut.front() == ' ' || cut.front() == '0')) cut.remove_prefix(1);
        return std::string(cut);
      }
      // With mask {2,2,4}, "01  0030" is blank at level 2, so level becomes 3 and the next pass
      // returns "30".
      ++level;  // a skipped hierarchy level: the next level's segment stands for it
    }
    offset += length;
  }
  return std::string();
}

std::string LabelMaker::Segment(const GaebObject& object) const {
  // An object at depth 4 is on level 1. The mask must belong to the same tree as the object, or
  // the cut falls in the wrong place.
  return OzSegment(object.MemberText(members::Position::OZ), mask_, object.Depth() - 3);
}

std::string GeneralLabel() { return "Allgemein"; }

std::string LabelMaker::Label(GaebObject& o, ItemKind kind) const {
  switch (kind) {
    case ItemKind::kGeneral: return GeneralLabel();
    case ItemKind::kLV: {
      const GaebObject* info = o.Slot(kinds::LV::LVInfo);
      if (!info) return std::string();
      std::string name = Plain(*info, members::LVInfo::Name);
      std::string bez = Plain(*info, members::LVBereich::Bez);
      // Either text alone when the other is empty, so an LV named "Allgemein" without a
      // designation is labelled exactly so.
      if (name.empty()) return bez;
      return bez.empty() ? name : Join({name, " ", bez});
    }
    case ItemKind::kSection: {
      std::string flags;
      // The base mark is tested only when the section is not excluded, so the two marks never
      // appear together.
      if (document::IsSectionExcluded(o))
        AddFlag(flags, Abbreviation(UiTextId::kMarkAlternative));
      else if (IsPresentZero(o, members::LVBereich::ZZVLfdNr))
        AddFlag(flags, Abbreviation(UiTextId::kMarkBase));
      if (IsYes(o, members::Position::Entf, 'J')) AddFlag(flags, Abbreviation(UiTextId::kMarkOmitted));
      // The dot stays without flags: "1. Text" or "1.[A] Text".
      return Join({Segment(o), ".", Bracketed(flags), " ", Plain(o, members::LVBereich::Bez)});
    }
    case ItemKind::kPosition:
    case ItemKind::kSurcharge: {
      const bool position = kind == ItemKind::kPosition;
      std::string flags;
      if (document::IsPositionExcluded(o, false, false))
        AddFlag(flags, Abbreviation(UiTextId::kMarkAlternative));
      else if (IsPresentZero(o, members::Position::ZZLfdNr))
        AddFlag(flags, Abbreviation(UiTextId::kMarkBase));
      // Both marks read the same one-letter member, so at most one of them is set.
      if (IsYes(o, members::Position::Bedarf, 'M')) AddFlag(flags, Abbreviation(UiTextId::kMarkContingentWithTotal));
      if (IsYes(o, members::Position::Bedarf, 'E')) AddFlag(flags, Abbreviation(UiTextId::kMarkContingentWithoutTotal));
      if (IsYes(o, members::Position::Entf, 'J')) AddFlag(flags, Abbreviation(UiTextId::kMarkOmitted));
      // Surcharge items share this branch but never get the next two marks.
      if (position && IsYes(o, members::Position::LeitBeschr, 'J'))
        AddFlag(flags, Abbreviation(UiTextId::kMarkLeadDescription));
      if (position && IsYes(o, members::Position::Bezuschl, 'J'))
        AddFlag(flags, Abbreviation(UiTextId::kMarkSurcharged));
      const GaebObject* d = o.Slot(kinds::Position::Beschreibung);
      // Without a description there is no dot and no text, only the segment and the flags.
      if (!d) return Join({Segment(o), Bracketed(flags)});
      // Joins the other flags in one pair of brackets, whereas DescriptionTail brackets this mark
      // on its own.
      if (IsYes(*d, members::Beschreibung::LangtextTB, 'J')) AddFlag(flags, Abbreviation(UiTextId::kMarkBidderText));
      return Join({Segment(o), ".", Bracketed(flags), " ", Plain(*d, members::Beschreibung::Kurztext)});
    }
    case ItemKind::kSubDescription: {
      std::string label = Join({"(", o.MemberText(members::UnterBeschr::UbNr), ")"});
      // Join builds a new string before the assignment, so reading label as one of its own parts
      // is fine.
      if (const GaebObject* d = o.Slot(kinds::Position::Beschreibung)) label = Join({label, " ", DescriptionTail(*d)});
      return label;
    }
    case ItemKind::kNote: {
      const GaebObject* d = o.Slot(kinds::Position::Beschreibung);
      return d ? DescriptionTail(*d) : std::string();
    }
    case ItemKind::kExecution:
      return Join({o.MemberText(members::AusfBeschr::AusfNr), " ", Plain(o, members::AusfBeschr::AusfBez)});
    case ItemKind::kExecutionText:
    case ItemKind::kFrontOrBackText:
    // For these kinds the object itself is the description, so there is no slot to look up.
    case ItemKind::kPrivateText: return DescriptionTail(o);
    case ItemKind::kNone: break;
  }
  return std::string();
}

}  // namespace kalvora::ui
