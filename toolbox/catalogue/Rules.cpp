// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/catalogue/Rules.h"

#include "toolbox/Check.h"
#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::catalogue {

namespace {

// Checks relations in a GAEB tree that reach beyond a single field: which children an LV or a
// section needs, and which quantities, surcharges and texts are required or excluded. A rule gets
// one object, reads its slots and members, and then hands a child or member to CheckChild or
// CheckMember with a flag, or reports the breach itself. The rules for surcharges and descriptions
// go up to the root first, because their flag depends on the Vergabe. The rules that run often
// take their names from one shared table; the others look them up by text at each call.
constexpr const char* kLvContentList = "Hinweis, AusfBeschr, LVBereich, Position, ZuschlPosition";

bool HasAnyOf(const GaebObject& o, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds)
    if (o.Slot(k)) return true;
  return false;
}

bool HasAnyOf(const GaebObject& o, std::initializer_list<KindId> kinds) {
  for (KindId k : kinds)
    if (o.Slot(k)) return true;
  return false;
}

// The names the rules that run for every section, item and text look up, resolved once.
struct Names {
  KindId sectionHinweis = NamedKind("LVBereich", "Hinweis");
  KindId sectionAusfBeschr = NamedKind("LVBereich", "AusfBeschr");
  KindId sectionLVBereich = NamedKind("LVBereich", "LVBereich");
  KindId sectionPosition = NamedKind("LVBereich", "Position");
  KindId sectionZuschlPosition = NamedKind("LVBereich", "ZuschlPosition");
  MemberId zzGruppeNr = NamedMember("Position", "ZZGruppeNr");
  MemberId beauftragt = NamedMember("Position", "Beauftragt");
  KindId mengensplit = NamedKind("Position", "Mengensplit");
  MemberId frMenge = NamedMember("Position", "FrMenge");
  MemberId menge = NamedMember("Position", "Menge");
  KindId gaebVergabe = NamedKind("GAEB", "Vergabe");
  KindId vergabeLV = NamedKind("Vergabe", "LV");
  KindId lvLVInfo = NamedKind("LV", "LVInfo");
  MemberId kurzLang = NamedMember("LVInfo", "KurzLang");
  MemberId langtext = NamedMember("Beschreibung", "Langtext");
};

// Built at the first call and not at program start, so the lookups do not depend on the order in
// which static objects of other files are set up.
const Names& N() {
  static const Names names;
  return names;
}

// Checks the children of a section or an LV directly, in list order, except the kinds the
// caller checks in steps of its own.
void CheckContentChildren(GaebObject& parent, int skipA, int skipB) {
  // The next sibling is read after the child's Check has run, so a Check must leave its own object
  // in the list.
  for (GaebObject* c = parent.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() == skipA || c->TypeId() == skipB) continue;
    c->Check();
    CheckProgressStep(parent);
  }
}

// Null when the object hangs in no tree or the tree has no Vergabe; the callers then fall back to
// a default flag.
GaebObject* FirstVergabe(const GaebObject& any) {
  GaebTree* tree = any.Root();
  return tree ? tree->Slot(N().gaebVergabe) : nullptr;
}

}  // namespace

void RuleGaebInfo(GaebObject& gaeb) { CheckChild(kRequired, gaeb, gaeb.Slot("GAEBInfo"), "GAEBInfo"); }

void RuleG1G2(GaebObject& gaeb) {
  RequireExactlyOneOf(
      gaeb, {"Vergabe", "Rechnung", "LVKatalog", "Katalog", "KostErm", "Raumbuch", "AblaufPlanung", "Bestellung"},
      "Vergabe, Rechnung, LVKatalog, Katalog, KostErm, Raumbuch, AblaufPlanung, Bestellung");
}

void RuleLvContent(GaebObject& lv) {
  // LosGr is left out of the walk because it is checked below, and only together with an
  // LVBereich.
  CheckContentChildren(lv, kTypeLVInfo, kTypeLosGr);
  // A Hinweis or AusfBeschr is content enough; without them an LVBereich, a Position or a
  // ZuschlPosition is needed.
  if (!HasAnyOf(lv, {"Hinweis", "AusfBeschr"})) {
    if (lv.Slot("LVBereich")) {
      CheckChild(kOptional, lv, lv.Slot("LosGr"), "LosGr");
      return;
    }
    if (!HasAnyOf(lv, {"Position", "ZuschlPosition"})) ReportMissingObjectOf(lv, kLvContentList);
  }
  if (lv.Slot("LVBereich")) CheckChild(kOptional, lv, lv.Slot("LosGr"), "LosGr");
}

void RuleLvGlied(GaebObject& info) {
  GaebObject* lv = info.Parent();
  // A Hinweis alone does not make LVGlied required; the other four content kinds do.
  bool items =
      lv && lv->TypeId() == kTypeLV && HasAnyOf(*lv, {"AusfBeschr", "LVBereich", "Position", "ZuschlPosition"});
  CheckChild(items ? kRequiredRepeatable : kRepeatable, info, info.Slot("LVGlied"), "LVGlied");
}

void RuleSectionContent(GaebObject& section) {
  CheckContentChildren(section, kTypeCPVSchl, kTypeKatZuord);
  const Names& n = N();
  if (!HasAnyOf(section, {n.sectionHinweis, n.sectionAusfBeschr, n.sectionLVBereich, n.sectionPosition,
                          n.sectionZuschlPosition}))
    ReportMissingObjectOf(section, kLvContentList);
}

void RuleR1(GaebObject& item) {
  if (!item.MemberHasValue(N().zzGruppeNr) && item.MemberHasValue(N().beauftragt))
    ReportElementNotAllowed(item, "Beauftragt", "ZZGruppeNr", item.MessageText(kMsgBecauseEmpty));
}

void RuleQuantity(GaebObject& position) {
  GaebObject* split = position.Slot(N().mengensplit);
  // With FrMenge set, Menge is not checked at all. A Mengensplit is still checked for itself
  // before it is reported as excluded.
  if (position.MemberHasValue(N().frMenge)) {
    if (split) {
      CheckChild(kRepeatable, position, split, "Mengensplit");
      ReportObjectNotAllowed(position, "Mengensplit", "FrMenge", position.MessageText(kMsgBecauseYes));
    }
    return;
  }
  CheckMember(position, N().menge, kOptional);
  CheckChild(kRepeatable, position, split, "Mengensplit");
}

void RuleR3(GaebObject& split) {
  if (!split.MemberHasValue("MengeProz") && !split.MemberHasValue("Menge"))
    ReportMissingElementOf(split, "MengeProz oder Menge");
}

void RuleR4(GaebObject& surcharge) {
  GaebObject* vergabe = FirstVergabe(surcharge);
  // Only DP 84 makes the three amounts required; with another DP or no Vergabe they stay optional.
  int flags = vergabe && EqualsNoCase(vergabe->MemberText("DP"), "84") ? kRequired : kOptional;
  for (const char* m : {"GBZuschl", "Zuschlag", "GB"}) CheckMember(surcharge, m, flags);
}

void RuleR5(GaebObject& description) {
  bool shortTextOnly = false;
  const Names& n = N();
  // A missing step on the way to LVInfo leaves the flag false, so Langtext stays required.
  // KurzLang is tested for a value before FindMember is dereferenced.
  if (GaebObject* vergabe = FirstVergabe(description))
    if (GaebObject* lv = vergabe->Slot(n.vergabeLV))
      if (GaebObject* info = lv->Slot(n.lvLVInfo))
        shortTextOnly = info->MemberHasValue(n.kurzLang) && info->FindMember(n.kurzLang)->Integer() == 2;
  CheckMember(description, n.langtext, shortTextOnly ? kOptional : kRequired);
}

}  // namespace kalvora::catalogue
