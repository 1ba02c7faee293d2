// SPDX-License-Identifier: GPL-3.0-or-later
// Bidder and client text completions inside a long text: "[T", letter, two digits, label,
// "[", value, "]", tail, "]". The list splits the text into plain runs and completions so
// views and the printer can show and edit the values.
#pragma once

#include <string>
#include <vector>

namespace kalvora {
class LongTextElement;
}

namespace kalvora::catalogue {

class CompletionList {
 public:
  explicit CompletionList(LongTextElement& owner) : owner_(owner) {}

  int SegmentCount();
  int SegmentKind(int i);  // 1 plain text run, 2 completion, 0 outside the list
  bool IsCompletion(int i) { return SegmentKind(i) == 2; }
  std::string SegmentText(int i);
  char CompletionLetter(int i);  // "A" or "B"; a blank outside the list
  bool IsBidderCompletion(int i);
  std::string CompletionNumber(int i);
  std::string CompletionLabel(int i);
  std::string CompletionTail(int i);
  // True when the text holds at least one bidder completion.
  bool HasBidderCompletion();

  // Replaces the text of a plain run or the value of a completion; 0 for a bad index.
  int SetSegmentText(int i, std::string text);
  // Replace the label and the tail of a completion; 0 for a bad index or a plain run.
  int SetCompletionLabel(int i, std::string text);
  int SetCompletionTail(int i, std::string text);
  // The text rebuilt from the segments: plain runs as they are, completions as
  // "[T" letter number label "[" value "]" tail "]".
  std::string MarkupText();
  // Sets the rebuilt text as the element's value; an empty list leaves it alone.
  void StoreText();
  // The text as shown and printed: completions as "[label[value]tail]".
  std::string CompletionDisplayText();

  // Drops the parsed segments; the next access parses the value again.
  void Invalidate() { built_ = false; }

 private:
  struct Segment {
    int kind = 1;
    std::string text;
    char letter = 'A';
    std::string number;
    std::string label;
    std::string tail;
  };
  void Build();
  const Segment* At(int i);

  LongTextElement& owner_;
  std::vector<Segment> segments_;
  bool bidder_ = false;
  bool built_ = false;
};

}  // namespace kalvora::catalogue
