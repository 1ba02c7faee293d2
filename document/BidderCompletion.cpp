// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/BidderCompletion.h"

#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

// Finds the description a completion dialog works on, lists the bidder completions still blank,
// and lets the others be edited on a copy. The editor's constructor notes the segment index of
// each bidder completion in entries_, and Get and Store go through that list from entry number to
// segment. CompletedText only hands back the rebuilt markup; nothing here writes it into the tree.
GaebObject* CompletionDescription(GaebObject* object) {
  if (!object) return nullptr;
  switch (object->TypeId()) {
    case kTypePosition:
    case kTypeZuschlPosition:
    case kTypeHinweis:
    case kTypeAusfBeschr:
    case kTypeUnterBeschr: return object->Slot(kinds::Position::Beschreibung);
    case kTypeBeschreibung: return object;
    default: return nullptr;
  }
}

bool AnnouncesBidderCompletions(const GaebObject& description) {
  return description.MemberIsLetter(members::Beschreibung::LangtextTB, 'J');
}

std::vector<std::string> EmptyBidderTexts(GaebObject& description) {
  std::vector<std::string> open;
  GaebElement* text = description.FindMember(members::Beschreibung::Langtext);
  if (!text || text->Kind() != KindLongText || !AnnouncesBidderCompletions(description)) return open;
  // Parsed for the check and dropped: a list kept with every long text of a large LV would
  // hold as much again as the texts.
  catalogue::CompletionList list(static_cast<LongTextElement&>(*text));
  for (int i = 0; i < list.SegmentCount(); ++i) {
    // A gap of nothing but spaces, tabs or line breaks counts as blank: " \r\n" is listed, "12 mm"
    // is not.
    if (!list.IsBidderCompletion(i) || list.SegmentText(i).find_first_not_of(" \t\r\n") != std::string::npos) continue;
    std::string label = list.CompletionLabel(i);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    open.push_back(std::move(label));
  }
  return open;
}

BidderCompletionEditor::BidderCompletionEditor(GaebObject& description) {
  longText_ = description.FindMember(members::Beschreibung::Langtext);
  // Without a long text entries_ stays empty, so the range checks in Get and Store also keep them
  // from using the unset list_.
  if (!longText_ || longText_->Kind() != KindLongText) return;
  catalogue::CompletionList& parsed = static_cast<LongTextElement&>(*longText_).Completions();
  const int count = parsed.SegmentCount();  // parses the text before it is copied
  list_.emplace(parsed);
  for (int i = 0; i < count; ++i)
    if (list_->IsBidderCompletion(i)) entries_.push_back(i);
}

BidderCompletionEditor::Parts BidderCompletionEditor::Get(int entry) {
  if (entry < 0 || entry >= Count()) return {};
  const int i = entries_[entry];
  return {list_->CompletionLabel(i), list_->SegmentText(i), list_->CompletionTail(i)};
}

void BidderCompletionEditor::Store(int entry, const Parts& parts) {
  if (entry < 0 || entry >= Count()) return;
  const int i = entries_[entry];
  // The comparison has to come before the setters, which overwrite what it compares with. changed_
  // is never reset, so typing a text and then the old one again still counts as a change.
  if (list_->CompletionLabel(i) != parts.question || list_->SegmentText(i) != parts.answer ||
      list_->CompletionTail(i) != parts.tail)
    changed_ = true;
  list_->SetCompletionLabel(i, parts.question);
  list_->SetSegmentText(i, parts.answer);
  list_->SetCompletionTail(i, parts.tail);
}

std::optional<std::string> BidderCompletionEditor::CompletedText() {
  if (!changed_ || !list_) return std::nullopt;
  return list_->MarkupText();
}

}  // namespace kalvora::document
