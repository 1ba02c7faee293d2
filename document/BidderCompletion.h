// SPDX-License-Identifier: GPL-3.0-or-later
// The bidder text completions of one long text as the completion dialog edits them: the
// description an object's dialog works on, the numbered "B" completions with their three
// parts, and the long text rebuilt from what the bidder typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Completion.h"

namespace kalvora::document {

// The description whose long text the dialog completes for object: the Beschreibung of a
// Position, ZuschlPosition, Hinweis, AusfBeschr or UnterBeschr, a Beschreibung itself;
// null for anything else and for null.
GaebObject* CompletionDescription(GaebObject* object);
// True when the description announces bidder completions (LangtextTB "J").
bool AnnouncesBidderCompletions(const GaebObject& description);
// The questions of the bidder completions the bidder has left blank, in text order, of a
// description that announces them (none otherwise).
std::vector<std::string> EmptyBidderTexts(GaebObject& description);

class BidderCompletionEditor {
 public:
  // The three parts of a completion: the asking text before the gap, the gap the bidder
  // fills, the text after it.
  struct Parts {
    std::string question;
    std::string answer;
    std::string tail;
  };

  // Works on a copy of the description's parsed long text: what the bidder types stays
  // here until the text is taken over, so a cancelled dialog leaves the bid as it was.
  explicit BidderCompletionEditor(GaebObject& description);

  // The bidder completions ("B", either case) in text order; entry i is shown as "i+1".
  int Count() const { return static_cast<int>(entries_.size()); }
  Parts Get(int entry);
  void Store(int entry, const Parts& parts);
  // True when a stored part differs from the text as it was parsed.
  bool Changed() const { return changed_; }
  // The long text with every stored part, as completion markup on plain text; nothing
  // while nothing was changed (the stored text, RTF and all, then stays as it is).
  std::optional<std::string> CompletedText();
  // The long-text element the completed text goes to (null when the description has none).
  GaebElement* LongText() const { return longText_; }

 private:
  GaebElement* longText_ = nullptr;
  std::optional<catalogue::CompletionList> list_;
  std::vector<int> entries_;  // segment index of each entry
  bool changed_ = false;
};

}  // namespace kalvora::document
