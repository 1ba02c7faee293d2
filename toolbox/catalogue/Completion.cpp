// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/catalogue/Completion.h"

#include "toolbox/GaebTree.h"
#include "toolbox/Node.h"

namespace kalvora::catalogue {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Parses the owner's text once and keeps the result until Invalidate clears built_; the accessors
// all reach the segments through here. "ab[TA01x[5]y]c" becomes the plain run "ab", a completion
// with letter A, number "01", label "x", value "5" and tail "y", and the plain run "c".
void CompletionList::Build() {
  if (built_) return;
  built_ = true;
  segments_.clear();
  bidder_ = false;
  // The text with its lines: a rebuilt value and every text line written from the list
  // (the GAEB 90 records) keep the line breaks.
  const std::string text = MultiLineText(owner_);
  std::size_t search = 0, mark = 0;
  while (true) {
    std::size_t open = text.find('[', search);
    if (open == std::string::npos) break;
    // A marker needs five characters from the bracket on. Any other "[" is stepped over while mark
    // stays put, so it remains part of the surrounding plain run.
    if (open + 5 > text.size() || text[open + 1] != 'T' || (text[open + 2] != 'A' && text[open + 2] != 'B') ||
        !IsDigit(text[open + 3]) || !IsDigit(text[open + 4])) {
      search = open + 1;
      continue;
    }
    std::size_t labelStart = open + 5;
    std::size_t inner = text.find('[', labelStart);
    // A failed search is passed on as npos instead of being searched from again, because npos + 1
    // would wrap to 0 and find a bracket at the start of the text. One test of close therefore
    // covers all three brackets.
    std::size_t valueEnd = inner == std::string::npos ? inner : text.find(']', inner + 1);
    std::size_t close = valueEnd == std::string::npos ? valueEnd : text.find(']', valueEnd + 1);
    // An unfinished completion ends the parse with a warning. Since mark has not moved, everything
    // after the last good completion, later markers included, ends up in the final plain run and
    // no text is lost.
    if (close == std::string::npos) {
      std::string msg = "Die Textergänzung in " + owner_.Path() + " ist nicht korrekt.";
      RaiseMessage(owner_.Root(), &owner_, kWarning, kCodeCompletion, -1, -1, owner_.Name(), Utf8ToCp1252(msg));
      break;
    }
    Segment plain;
    // This run is stored even when empty, as with a marker at the very start or right after
    // another completion. Completions therefore always sit at odd indexes: 1, 3, 5.
    plain.text = text.substr(mark, open - mark);
    segments_.push_back(std::move(plain));
    Segment c;
    c.kind = 2;
    c.letter = text[open + 2];
    c.number = text.substr(open + 3, 2);
    c.label = text.substr(labelStart, inner - labelStart);
    c.text = text.substr(inner + 1, valueEnd - inner - 1);
    c.tail = text.substr(valueEnd + 1, close - valueEnd - 1);
    if (c.letter == 'B' || c.letter == 'b') bidder_ = true;
    segments_.push_back(std::move(c));
    mark = search = close + 1;
  }
  if (mark < text.size()) {
    Segment plain;
    plain.text = text.substr(mark);
    segments_.push_back(std::move(plain));
  }
}

// The pointer refers into segments_, so it must not be kept across a call that may rebuild the
// list.
const CompletionList::Segment* CompletionList::At(int i) {
  Build();
  if (i < 0 || i >= static_cast<int>(segments_.size())) return nullptr;
  return &segments_[i];
}

int CompletionList::SegmentCount() {
  Build();
  return static_cast<int>(segments_.size());
}

int CompletionList::SegmentKind(int i) {
  const Segment* s = At(i);
  return s ? s->kind : 0;
}

std::string CompletionList::SegmentText(int i) {
  const Segment* s = At(i);
  return s ? s->text : std::string();
}

// A plain run answers with the default letter 'A', so the letter alone does not prove that the
// segment is a completion; check the kind first.
char CompletionList::CompletionLetter(int i) {
  const Segment* s = At(i);
  return s ? s->letter : ' ';
}

bool CompletionList::IsBidderCompletion(int i) {
  const Segment* s = At(i);
  return s && s->kind == 2 && (s->letter == 'B' || s->letter == 'b');
}

std::string CompletionList::CompletionNumber(int i) {
  const Segment* s = At(i);
  return s ? s->number : std::string();
}

std::string CompletionList::CompletionLabel(int i) {
  const Segment* s = At(i);
  return s ? s->label : std::string();
}

std::string CompletionList::CompletionTail(int i) {
  const Segment* s = At(i);
  return s ? s->tail : std::string();
}

bool CompletionList::HasBidderCompletion() {
  Build();
  return bidder_;
}

// Changes only the parsed copy. The element keeps its old value until StoreText, and an Invalidate
// before that discards the edit.
int CompletionList::SetSegmentText(int i, std::string text) {
  Build();
  if (i < 0 || i >= static_cast<int>(segments_.size())) return 0;
  segments_[i].text = std::move(text);
  return 1;
}

int CompletionList::SetCompletionLabel(int i, std::string text) {
  Build();
  if (i < 0 || i >= static_cast<int>(segments_.size()) || segments_[i].kind != 2) return 0;
  segments_[i].label = std::move(text);
  return 1;
}

int CompletionList::SetCompletionTail(int i, std::string text) {
  Build();
  if (i < 0 || i >= static_cast<int>(segments_.size()) || segments_[i].kind != 2) return 0;
  segments_[i].tail = std::move(text);
  return 1;
}

// The inverse of Build: with no edits in between it returns exactly the text that was parsed,
// since the segments cover it without gaps.
std::string CompletionList::MarkupText() {
  Build();
  std::string out;
  for (const Segment& s : segments_) {
    if (s.kind == 1) {
      out += s.text;
    } else {
      out += "[T";
      out += s.letter;
      out += s.number + s.label + "[" + s.text + "]" + s.tail + "]";
    }
  }
  return out;
}

void CompletionList::StoreText() {
  Build();
  if (segments_.empty()) return;
  std::string out = MarkupText();
  // Setting the value invalidates the list; the segments already say what it now holds.
  std::vector<Segment> keep = std::move(segments_);
  bool bidder = bidder_;
  owner_.SetText(out);
  // With the segments back and built_ set, the next access does not parse again, so segment
  // indexes a caller holds stay valid after storing.
  segments_ = std::move(keep);
  bidder_ = bidder;
  built_ = true;
}

// Leaves out the marker, letter and number, so "[TA01x[5]y]" is shown as "[x[5]y]". The result
// can't be parsed back into completions.
std::string CompletionList::CompletionDisplayText() {
  Build();
  std::string out;
  for (const Segment& s : segments_) {
    if (s.kind == 1)
      out += s.text;
    else
      out += "[" + s.label + "[" + s.text + "]" + s.tail + "]";
  }
  return out;
}

}  // namespace kalvora::catalogue
