// SPDX-License-Identifier: GPL-3.0-or-later
// Positions are paired by their stored OZ (the n-th of a repeated OZ with the n-th). Texts
// are compared as the tender wrote them: the bidder's answers in the text gaps and the
// layout of lines and blanks do not count as changes.
#include "transfer/Compare.h"

#include <unordered_map>

#include "document/BidderCompletion.h"
#include "toolbox/Charset.h"
#include "toolbox/Decimal.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "transfer/Common.h"

namespace kalvora::transfer {

namespace m = members;

namespace {

// Compares two versions of a tender and lists the differences as JSON or as German text. Both
// trees are first flattened into positions with a unique key, then the newer list is walked and
// each key looked up in the older one. A key without a partner is an added position; a pair is
// compared by quantity, unit and text, and may give up to three changes. Old positions that found
// no partner are listed as removed. The trees hold Windows-1252 text, which is converted to UTF-8
// when a change is recorded.
struct Item {
  GaebObject* position;
  std::string key;  // stored OZ, "#2" for the second of the same OZ
};

std::vector<Item> Items(const GaebTree& tree) {
  std::vector<Item> out;
  std::unordered_map<std::string, int> seen;
  for (GaebObject* p : LvPositions(tree)) {
    std::string oz(TrimBlanks(p->MemberText(m::Position::OZ)));
    // Counting makes the keys unique: a second "01.0010" becomes "01.0010#2". Positions without an
    // OZ are paired the same way, as "", "#2", "#3".
    const int n = ++seen[oz];
    out.push_back({p, n == 1 ? oz : oz + "#" + std::to_string(n)});
  }
  return out;
}

std::string ShortText(GaebObject& p) {
  const GaebObject* d = document::CompletionDescription(&p);
  const GaebElement* e = d ? d->FindMember(m::Beschreibung::Kurztext) : nullptr;
  return e ? PlainText(*e) : std::string();
}

// The long text as the tender wrote it: without the bidder's answers and without blanks and
// line breaks.
std::string TenderText(GaebObject& p) {
  // Without a description or a Langtext the result is empty, so two positions that both lack one
  // count as equal.
  GaebObject* d = document::CompletionDescription(&p);
  const GaebElement* e = d ? d->FindMember(m::Beschreibung::Langtext) : nullptr;
  if (!e) return std::string();
  std::string text = MultiLineText(*e);
  document::BidderCompletionEditor gaps(*d);
  for (int i = 0; i < gaps.Count(); ++i) {
    const std::string answer(TrimBlanks(gaps.Get(i).answer));
    if (answer.empty()) continue;
    if (const std::size_t at = text.find(answer); at != std::string::npos) text.erase(at, answer.size());
  }
  std::string out;
  for (char ch : text)
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') out += ch;
  return out;
}

std::string Utf8(std::string_view s) { return Cp1252ToUtf8(s); }

}  // namespace

const char* ChangeName(TenderChange::Kind kind) {
  switch (kind) {
    case TenderChange::kAdded: return "added";
    case TenderChange::kRemoved: return "removed";
    case TenderChange::kQuantity: return "quantity";
    case TenderChange::kUnit: return "unit";
    case TenderChange::kText: return "text";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::vector<TenderChange> CompareTenders(const GaebTree& older, const GaebTree& newer) {
  const std::vector<Item> before = Items(older), after = Items(newer);
  std::unordered_map<std::string, std::size_t> oldByKey;
  for (std::size_t i = 0; i < before.size(); ++i) oldByKey.emplace(before[i].key, i);
  // Marks the old positions that found a partner, by their index in before; what stays false is
  // removed.
  std::vector<bool> matched(before.size(), false);
  // Each tree gets its own mask, since a removed position is shown in the layout of the older LV
  // and the others in that of the newer.
  const catalogue::OzMask newMask(newer), oldMask(older);
  auto shown = [](const catalogue::OzMask& mask, const GaebObject& p) {
    std::string s;
    // The mask may yield nothing but blanks; the stored OZ is shown then, so that the change still
    // names its position.
    for (char ch : mask.Format(TrimBlanks(p.MemberText(m::Position::OZ))))
      if (ch != ' ') s += ch;
    return Utf8(s.empty() ? std::string(TrimBlanks(p.MemberText(m::Position::OZ))) : s);
  };
  std::vector<TenderChange> changes;
  for (const Item& n : after) {
    GaebObject& p = *n.position;
    const std::string oz = Utf8(TrimBlanks(p.MemberText(m::Position::OZ)));
    auto it = oldByKey.find(n.key);
    if (it == oldByKey.end()) {
      changes.push_back({TenderChange::kAdded, oz, shown(newMask, p), "", Utf8(ShortText(p))});
      continue;
    }
    matched[it->second] = true;
    GaebObject& o = *before[it->second].position;
    const std::string_view q0 = TrimBlanks(o.MemberText(m::Position::Menge));
    const std::string_view q1 = TrimBlanks(p.MemberText(m::Position::Menge));
    // Emptiness is compared before the values, so a missing quantity against a stored 0 is a
    // change. The values are compared as decimals and not as text.
    if (q0.empty() != q1.empty() || !(Decimal::ParseStored(q0) == Decimal::ParseStored(q1)))
      changes.push_back({TenderChange::kQuantity, oz, shown(newMask, p), Utf8(q0), Utf8(q1)});
    const std::string_view u0 = TrimBlanks(o.MemberText(m::Position::ME));
    const std::string_view u1 = TrimBlanks(p.MemberText(m::Position::ME));
    if (u0 != u1) changes.push_back({TenderChange::kUnit, oz, shown(newMask, p), Utf8(u0), Utf8(u1)});
    const std::string s0 = ShortText(o), s1 = ShortText(p);
    // The change records only the short texts. When just the long text differs, before and after
    // are therefore the same, yet the change is listed.
    if (s0 != s1 || TenderText(o) != TenderText(p))
      changes.push_back({TenderChange::kText, oz, shown(newMask, p), Utf8(s0), Utf8(s1)});
  }
  // The removed positions come after all changes of the newer LV, in the order of the older one.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (matched[i]) continue;
    GaebObject& o = *before[i].position;
    changes.push_back({TenderChange::kRemoved, Utf8(TrimBlanks(o.MemberText(m::Position::OZ))), shown(oldMask, o),
                       Utf8(ShortText(o)), ""});
  }
  return changes;
}

std::string ChangesJson(const std::vector<TenderChange>& changes) {
  std::string out = "[";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const TenderChange& c = changes[i];
    // The comma goes before each entry but the first, so none trails the last one. An empty list
    // gives "[]" on one line.
    out += std::string(i ? "," : "") + "\n  {\"oz\": " + JsonString(c.oz) + ", \"change\": \"" + ChangeName(c.kind) +
           "\", \"shown\": " + JsonString(c.shown) + ", \"old\": " + JsonString(c.before) +
           ", \"new\": " + JsonString(c.after) + "}";
  }
  return out + (changes.empty() ? "]\n" : "\n]\n");
}

std::string ChangesText(const std::vector<TenderChange>& changes) {
  std::string out;
  // The labels are padded to nine characters so that the OZ starts in the same column. A text
  // change shows only the new short text.
  for (const TenderChange& c : changes) {
    switch (c.kind) {
      case TenderChange::kAdded: out += "neu      " + c.shown + "  " + c.after + "\n"; break;
      case TenderChange::kRemoved: out += "entfällt " + c.shown + "  " + c.before + "\n"; break;
      case TenderChange::kQuantity: out += "Menge    " + c.shown + "  " + c.before + " -> " + c.after + "\n"; break;
      case TenderChange::kUnit: out += "ME       " + c.shown + "  " + c.before + " -> " + c.after + "\n"; break;
      case TenderChange::kText: out += "Text     " + c.shown + "  " + c.after + "\n"; break;
    }
  }
  // With no changes the loop has added nothing, so the result would be empty without this line.
  if (changes.empty()) out = "Keine Unterschiede.\n";
  return out;
}

}  // namespace kalvora::transfer
