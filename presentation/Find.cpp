// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/Find.h"

#include "document/BidderCompletion.h"
#include "presentation/EmptyPrice.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::presentation {

namespace {

// Searches LV items for a text regardless of case and tells which items still wait for the bidder.
// The query is folded once beforehand, while the searched text is folded byte by byte during the
// comparison, so both sides must go through the same folding.
char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Windows-1252 capitals with accents and umlauts lie 32 below their small letters.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  return c;
}

// Only text is folded here: a query still holding a capital would never match.
bool Holds(std::string_view text, std::string_view folded) {
  if (folded.empty() || text.size() < folded.size()) return false;
  for (std::size_t at = 0; at + folded.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < folded.size() && Fold(text[at + i]) == folded[i]) ++i;
    if (i == folded.size()) return true;
  }
  return false;
}

bool ElementHolds(const GaebObject& o, MemberId member, std::string_view folded) {
  GaebElement* e = o.FindMember(member);
  if (!e) return false;
  if (e->Kind() == KindLongText && e->Text().find('[') != std::string_view::npos) {
    // Parsed for the moment and dropped: a search through every text keeps no list of each.
    catalogue::CompletionList list(static_cast<LongTextElement&>(*e));
    // One real completion is enough to search the display form; a text whose brackets are no
    // completions falls through to the plain text.
    for (int i = 0; i < list.SegmentCount(); ++i)
      if (list.IsCompletion(i)) return Holds(list.CompletionDisplayText(), folded);
  }
  return Holds(PlainText(*e), folded);
}

}  // namespace

std::string FoldedQuery(std::string_view query) {
  std::string folded(query);
  for (char& c : folded) c = Fold(c);
  return folded;
}

bool FindsText(GaebObject& o, std::string_view folded) {
  if (folded.empty()) return false;
  switch (o.TypeId()) {
    case kTypePosition:
    case kTypeZuschlPosition:
    case kTypeLVBereich: {
      const MemberId oz = o.TypeId() == kTypeLVBereich ? members::LVBereich::OZ : members::Position::OZ;
      // The OZ is tried as displayed and as stored, so either spelling finds the item.
      if (Holds(catalogue::FormatOZ(o, o.MemberText(oz)), folded) || Holds(o.MemberText(oz), folded)) return true;
      if (o.TypeId() == kTypeLVBereich) return ElementHolds(o, members::LVBereich::Bez, folded);
      break;
    }
    default: break;
  }
  // Reached by positions whose OZ did not match and by other types; without a description nothing
  // is found.
  const GaebObject* d = document::CompletionDescription(&o);
  return d && (ElementHolds(*d, members::Beschreibung::Kurztext, folded) ||
               ElementHolds(*d, members::Beschreibung::Langtext, folded));
}

bool IsOpen(GaebObject& object) {
  // The price is asked first, which spares looking through the description's texts.
  if (AwaitsPrice(object)) return true;
  GaebObject* d = document::CompletionDescription(&object);
  return d && !document::EmptyBidderTexts(*d).empty();
}

}  // namespace kalvora::presentation
