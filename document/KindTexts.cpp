/*
 * Turns the coded members of an item or a section into the lines of text that describe its kind,
 * and names what a surcharge is based on. ItemKindLines and SectionKindLines test one member after
 * the other and append a line for each that applies, so the order of the tests is the order of the
 * lines. Both only read the tree, take their wording from DocText and share the small helpers for
 * testing codes, joining words and listing catalogue assignments. JoinLines makes one text of such
 * a list.
 */
#include "document/KindTexts.h"

#include "document/FormTexts.h"
#include "document/Pricing.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"

namespace kalvora::document {

namespace {

// Matches only a text of exactly one character: for 'j' both "J" and "j" pass, "Ja" and an empty
// text do not. lower has to be given in lower case, as only the stored letter is folded.
bool Is(const GaebObject& o, const char* member, char lower) {
  const std::string& t = o.MemberText(member);
  return t.size() == 1 && AsciiLower(t[0]) == lower;
}

bool Has(const GaebObject& o, const char* member) { return o.MemberHasValue(member); }

// An absent element gives 0, the same as a stored 0. Where 0 has a meaning of its own, callers
// test with Has first.
long long Integer(const GaebObject& o, const char* member) {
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
std::string ShownOz(const GaebNode& node, const std::string& raw) {
  std::string shown = catalogue::FormatOZ(node, raw);
  return shown.empty() ? raw : shown;
}

// "Zuordnung: type name key" for each catalogue assignment of o.
void AddAssignments(const GaebObject& o, int label, std::vector<std::string>& lines) {
  // An assignment with none of the three members still gets its line, which then ends at the
  // colon.
  for (const GaebNode* n = o.Slot("KatZuord"); n; n = n->NextOfKind()) {
    const auto& a = static_cast<const GaebObject&>(*n);
    std::string line = DocText(label) + ":";
    for (const char* member : {"KatTyp", "KatName", "KatSchl"})
      if (Has(a, member)) line = Joined(std::move(line), a.MemberText(member));
    lines.push_back(std::move(line));
  }
}

std::string WithNumber(int label, long long n) { return Joined(DocText(label), std::to_string(n)); }

}  // namespace

std::vector<std::string> ItemKindLines(const GaebObject& item) {
  std::vector<std::string> lines;
  // A Bedarf other than E or M adds no line, not even the one for a normal item.
  if (!Has(item, "Bedarf"))
    lines.push_back(DocText(kTextKindNormal));
  else if (Is(item, "Bedarf", 'e'))
    lines.push_back(DocText(kTextKindContingencyNoTotal));
  else if (Is(item, "Bedarf", 'm'))
    lines.push_back(DocText(kTextKindContingencyWithTotal));
  // Without this test a missing ZZLfdNr would read as 0 and make every ordinary item the base of a
  // group. With ZZGruppeNr 3, a ZZLfdNr of 0 gives the base line and one of 2 the alternative
  // line, both ending in 3; a negative one gives none.
  if (Has(item, "ZZLfdNr")) {
    const long long running = Integer(item, "ZZLfdNr");
    const long long group = Integer(item, "ZZGruppeNr");
    if (running == 0)
      lines.push_back(WithNumber(kTextKindBase, group));
    else if (running > 0)
      lines.push_back(WithNumber(kTextKindAlternative, group));
  }
  if (Is(item, "Beauftragt", 'b')) lines.push_back(DocText(kTextKindAwarded));
  if (Is(item, "Beauftragt", 'z')) lines.push_back(DocText(kTextKindDeferred));
  if (Is(item, "Entf", 'j')) lines.push_back(DocText(kTextKindPositionRemoved));
  if (Is(item, "StPos", 'j')) lines.push_back(DocText(kTextKindDayWork));
  if (Is(item, "SPos", 'j')) lines.push_back(DocText(kTextKindKeyPosition));
  if (Is(item, "Bezuschl", 'j')) lines.push_back(DocText(kTextKindToSurcharge));
  if (Is(item, "EPAufgl", 'j')) lines.push_back(DocText(kTextKindPriceBreakdown));
  if (Has(item, "NachtrNr")) lines.push_back(Joined(DocText(kTextKindAddendumNumber), item.MemberText("NachtrNr")));
  if (Has(item, "NachtrStatus")) {
    const std::string& status = item.MemberText("NachtrStatus");
    // The texts for the states 1 to 8 need consecutive ids: "3" takes kTextKindAddendumStatus1 +
    // 2. Anything else, such as "0" or "12", is shown as unknown.
    const int text = status.size() == 1 && status[0] >= '1' && status[0] <= '8'
                         ? kTextKindAddendumStatus1 + (status[0] - '1')
                         : kTextKindUnknownStatus;
    lines.push_back(Joined(DocText(kTextKindAddendumStatus), DocText(text)));
  }
  const std::string& bezugOz = item.MemberText("BezugOZ");
  if (Is(item, "BezugBeschr", 'b')) lines.push_back(DocText(kTextKindReferenceDescription));
  if (Is(item, "BezugBeschr", 'w')) {
    std::string line = DocText(kTextKindRepeatDescription);
    if (!bezugOz.empty()) line = Joined(std::move(line), ShownOz(item, bezugOz));
    lines.push_back(std::move(line));
  }
  // The execution number takes precedence over the OZ. Without one, an item that repeats a
  // description names its OZ here once more.
  if (Has(item, "BezugAusfNr"))
    lines.push_back(Joined(DocText(kTextKindPerExecution), item.MemberText("BezugAusfNr")));
  else if (!bezugOz.empty())
    lines.push_back(Joined(DocText(kTextKindReferenceOz), ShownOz(item, bezugOz)));
  if (Is(item, "LeitBeschr", 'j')) lines.push_back(DocText(kTextKindLeadDescription));
  if (Is(item, "FrMenge", 'j')) lines.push_back(DocText(kTextKindFreeQuantity));
  AddAssignments(item, kTextKindAssignment, lines);
  // A percentage is preferred to a quantity when a part has both. The assignments of a part follow
  // directly after its line, which is what ties them to it.
  for (const GaebNode* n = item.Slot("Mengensplit"); n; n = n->NextOfKind()) {
    const auto& split = static_cast<const GaebObject&>(*n);
    std::string line = DocText(kTextKindPartQuantity) + ":";
    if (Has(split, "MengeProz"))
      line = Joined(Joined(std::move(line), split.MemberText("MengeProz")), "%");
    else if (Has(split, "Menge"))
      line = Joined(std::move(line), split.MemberText("Menge"));
    lines.push_back(std::move(line));
    AddAssignments(split, kTextKindPartAssignment, lines);
  }
  if (item.TypeId() == kTypeZuschlPosition && Is(item, "ZuschlArt", 'p')) {
    lines.push_back(DocText(kTextKindPartQuantities) + ":");
    std::vector<std::string> ozs;
    for (const GaebNode* n = item.Slot("ZuschlTMenge"); n; n = n->NextOfKind())
      ozs.push_back(static_cast<const GaebObject&>(*n).MemberText("OZ"));
    // All OZs are looked up in one call. found[i] has to answer ozs[i], so the loop below walks
    // the same chain in the same order and advances i with each part; a part whose position is not
    // found shows the error text in place of its quantity.
    const std::vector<GaebObject*> found = FindPositionsByOZ(item, ozs);
    std::size_t i = 0;
    for (const GaebNode* n = item.Slot("ZuschlTMenge"); n; n = n->NextOfKind(), ++i) {
      const auto& part = static_cast<const GaebObject&>(*n);
      lines.push_back(Joined(ShownOz(item, ozs[i]), found[i] ? part.MemberText("TMenge") : DocText(kTextError)));
    }
  }
  return lines;
}

std::vector<std::string> SectionKindLines(const GaebObject& section) {
  std::vector<std::string> lines;
  // Depends on Beauftragt alone, so an alternative section without that value gets this line and
  // the one for the alternative.
  if (!Has(section, "Beauftragt")) lines.push_back(DocText(kTextKindNormalSection));
  // A section without a running number is an ordinary one, not the base of a group.
  if (Has(section, "ZZVLfdNr")) {
    const long long running = Integer(section, "ZZVLfdNr");
    const long long group = Integer(section, "ZZVGruppeNr");
    // Unlike an item, an alternative section also shows its running number: ZZVLfdNr 2 in group 1
    // gives "2.", the alternative text and 1.
    if (running == 0)
      lines.push_back(WithNumber(kTextKindBase, group));
    else if (running > 0)
      lines.push_back(Joined(std::to_string(running) + ".", WithNumber(kTextKindAlternative, group)));
  }
  if (Is(section, "Beauftragt", 'b')) lines.push_back(DocText(kTextKindAwarded));
  if (Is(section, "Beauftragt", 'z')) lines.push_back(DocText(kTextKindDeferred));
  if (Is(section, "Entf", 'j')) lines.push_back(DocText(kTextKindSectionRemoved));
  AddAssignments(section, kTextKindAssignment, lines);
  return lines;
}

// Knows the same three kinds for which ApplySurcharge computes a base; any other value gives an
// empty text.
std::string SurchargeBaseText(const GaebObject& surcharge) {
  if (Is(surcharge, "ZuschlArt", 'z')) return DocText(kTextSurchargeMarked);
  if (Is(surcharge, "ZuschlArt", 'a')) return DocText(kTextSurchargeAll);
  if (Is(surcharge, "ZuschlArt", 'p')) return DocText(kTextSurchargeParts);
  return std::string();
}

// Every line is ended with CR LF, the last one too; an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace kalvora::document
