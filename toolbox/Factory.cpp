// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's factory, the table of element lines with several arguments, and AddChild,
// the one way a child object gets into its parent.
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"

namespace kalvora {

namespace {

// Turns block names into nodes and files finished nodes under their parents. CreateObject cleans a
// name and hands it to CreateNamedObject, which tries private names, "GAEB", the element kinds and
// the catalogue, in that order. A new node first gets the top object as its parent, whatever the
// depth; AddChild or AddNamedChild then files it under the real one. Separately, a table of object
// and element names answers which element lines carry several arguments.
struct Pair {
  const char* object;
  const char* element;
};

// Only the pair counts, not the element name alone: "Variable" is listed for "KEElement" but not
// for "Position". The order of the rows is the order in which SeveralArgumentElements returns the
// names.
constexpr Pair kSeveralArguments[] = {
    {"ZusText", "ExtDat"},
    {"Beschreibung", "ExtDat"},
    {"ExtDatZuord", "ExtDat"},
    {"Angebot1a", "Lohnkosten1a"},
    {"Angebot1a", "Stoffkosten1a"},
    {"Angebot1a", "Geraetekost1a"},
    {"Angebot1a", "NUKosten1a"},
    {"Angebot1b", "EKTLohnAnt1b"},
    {"Angebot1b", "EKTLohn1b"},
    {"Angebot1b", "EKTStoffe1b"},
    {"Angebot1b", "EKTGeraete1b"},
    {"Angebot1b", "EKTNU1b"},
    {"Angebot1b", "EKT1b"},
    {"Angebot1b", "BGKLohn1b"},
    {"Angebot1c", "Stoffkosten1c"},
    {"Angebot1c", "NUKosten1c"},
    {"Angebot1c", "Sonderkosten1c"},
    {"Angebot1d", "NUKosten1d"},
    {"Angebot1d", "AgbGesSum1d"},
    {"KalkLohn1a", "Sozialkosten1a"},
    {"KalkLohn1a", "LohnNebenK1a"},
    {"KalkLohn1a", "SumKalLohn1a"},
    {"KalkLohn1a", "Sonstiges1a"},
    {"KalkLohn1b", "Mittellohn1b"},
    {"KalkLohn1b", "Sozialkosten1b"},
    {"KalkLohn1b", "LohnNebenK1b"},
    {"KalkLohn1b", "SumKalLohn1b"},
    {"KalkLohn1b", "Sonstiges1b"},
    {"Zuschlag1a", "Baustelle1a"},
    {"Zuschlag1a", "Pachten1a"},
    {"Zuschlag1a", "Gehaelter1a"},
    {"Zuschlag1a", "Sonderkosten1a"},
    {"Zuschlag1a", "BGK1a"},
    {"Zuschlag1a", "AGK1a"},
    {"Zuschlag1a", "Gesamt1a"},
    {"Zuschlag1a", "WuG1a"},
    {"Zuschlag1c", "StoffGK1c"},
    {"Zuschlag1c", "AGK1c"},
    {"Zuschlag1c", "Gesamt1c"},
    {"Zuschlag1c", "WuG1c"},
    {"LVBereich", "CPVSchl"},
    {"LVBereich", "KatZuord"},
    {"LVInfo", "CPVSchl"},
    {"LVInfo", "KatZuord"},
    {"Aufmass", "KatZuord"},
    {"Mengensplit", "KatZuord"},
    {"Position", "KatZuord"},
    {"ZuschlPosition", "ZuschlTMenge"},
    {"ZuschlPosition", "KatZuord"},
    {"KEElement", "KatZuord"},
    {"KEElement", "Variable"},
    {"Lokalitaet", "KatZuord"},
    {"Lokalitaet", "Variable"},
    {"KEBereich", "Variable"},
    {"TeilLstRef", "KatZuord"},
    {"TeilLstRef", "KatZuord_Kgk"},
    {"PrjInfo", "Kommunikation"},
    {"ReInfo", "Zahlung"},
    {"ReInfo", "ReAnteil"},
    {"STLBBau", "STLBBauIdent"},
    {"STLBBau", "STLBBauKat"},
    {"DIN277Gruppe", "DIN277Eintr"},
    {"KatKtr", "Ktr"},
    {"KatMeEinheit", "MeEinheit"},
    {"KatWaehrung", "Waehrung"},
    {"KgrGruppe", "Kgr"},
    {"LBGruppe", "LB"},
    {"LktGruppe", "Lkt"},
    {"BibGruppe", "Bibgr"},
    {"VBibZuord", "BibZuord"},
    {"VBibZuord", "BibKGZuord"},
    {"Kalender", "Ausnahmen"},
    {"KalPeriode", "Tagesmodell"},
    {"PlanInfo", "PIdxFeld"},
    {"Tagestyp", "Zeitspanne"},
    {"Termin", "Isttermin"},
};

}  // namespace

bool TakesSeveralArguments(std::string_view objectName, std::string_view elementName) {
  for (const Pair& p : kSeveralArguments)
    if (EqualsNoCase(p.object, objectName) && EqualsNoCase(p.element, elementName)) return true;
  return false;
}

// The views point at the literals of the table, so they stay valid after objectName is gone.
// "LVBereich" gives "CPVSchl" and "KatZuord"; an object without a row gives an empty vector.
std::vector<std::string_view> SeveralArgumentElements(std::string_view objectName) {
  std::vector<std::string_view> elements;
  for (const Pair& p : kSeveralArguments)
    if (EqualsNoCase(p.object, objectName)) elements.push_back(p.element);
  return elements;
}

GaebNode* CreateObject(GaebTree& top, std::string_view name, int depth) {
  if (name.empty()) return nullptr;
  std::string clean = CleanName(name);
  if (clean.empty()) {
    // When cleaning leaves nothing, the raw name stands in for it, but only up to 255 characters;
    // a longer one yields null without a message.
    if (name.size() >= 256) return nullptr;
    clean.assign(name);
  }
  return CreateNamedObject(top, clean, depth);
}

GaebNode* CreateNamedObject(GaebTree& top, std::string_view clean, int depth) {
  if (clean.empty()) return nullptr;
  if (clean[0] == '_') {
    // This holds only while the top object is still called "GAEB". Once a private name has
    // replaced it, a further "_" block at depth 1 becomes an ordinary unknown object and raises no
    // message.
    if (depth == 1 && top.Name() == "GAEB") {
      if (top.IsEmpty()) {
        RaiseFormatted(&top, nullptr, kWarning, kCodeTopObject, -1, -1, "", top.GetMessageText(kMsgTopReplaced), clean);
        // The empty top object takes the private name and is itself the result, so the block's
        // content goes straight into it and no second node is made.
        top.SetName(clean);
        return &top;
      }
      // The error does not end the call: the block is still kept, as an unknown object made below.
      RaiseFormatted(&top, nullptr, kError, kCodeTopObject, -1, -1, "", top.GetMessageText(kMsgTopNotReplaced), clean);
    }
    GaebObject* unknown = top.NewObject(catalogue::UnknownObjectClass());
    if (!unknown) return nullptr;
    unknown->SetParent(&top);
    unknown->SetName(clean);
    return unknown;
  }
  if (EqualsNoCase(clean, "GAEB")) {
    // Blocks are not counted here: each "GAEB" at depth 1 gets the top object as long as its name
    // stands. A deeper one, or one after a renaming, gets a new object of the same class.
    if (depth == 1 && top.Name() == "GAEB") return &top;
    GaebObject* gaeb = top.NewObject(catalogue::GaebClass());
    if (gaeb) gaeb->SetParent(&top);
    return gaeb;
  }
  // These names give elements instead of objects and are tried before the catalogue, so a class of
  // the same name would not be reached. The node takes the spelling of this table: "datum" becomes
  // "Datum".
  static const struct {
    const char* name;
    ElementKind kind;
  } kKinds[] = {{"Datum", KindDate},  {"Uhrzeit", KindTime},  {"Woche", KindWeek},     {"OZ", KindOZ},
                {"StLNr", KindStLNr}, {"Text", KindFreeText}, {"LVText", KindLongText}};
  for (const auto& k : kKinds) {
    if (EqualsNoCase(clean, k.name)) {
      GaebElement* e = top.NewElement(KindType(k.kind));
      if (!e) return nullptr;
      e->SetParent(&top);
      e->SetName(k.name);
      return e;
    }
  }
  const catalogue::ClassDef* cls = catalogue::FindClass(clean);
  if (!cls) return nullptr;
  GaebObject* obj = top.NewObject(*cls);
  if (obj) obj->SetParent(&top);
  return obj;
}

// Passes no hook. Unlike CreateObject it has no fallback to the raw name, so a name that cleans to
// nothing arrives empty.
bool AddChild(GaebNode& parent, std::string_view name, GaebNode& child, int line, int column) {
  return AddNamedChild(parent, CleanName(name), child, line, column);
}

bool AddNamedChild(GaebNode& parent, std::string_view effective, GaebNode& child, int line, int column,
                   ReaderHook* hook) {
  // Set before the hook and the parent are asked, so the hook sees the position and a refused
  // child keeps it.
  child.SetPosition(line, column);
  // A hook that returns true must have filed the child itself, because attaching and appending are
  // both skipped.
  if (hook && hook->OnObject(parent, effective, child)) return true;
  // Elements take no children; this test also makes the cast below valid.
  if (parent.IsElement()) return false;
  auto& object = static_cast<GaebObject&>(parent);
  // A private parent makes its children private too: "Position" under "_X" is filed by name only,
  // without asking the parent's class through AttachChild.
  if ((!effective.empty() && effective[0] == '_') || (!parent.Name().empty() && parent.Name()[0] == '_')) {
    child.SetName(effective);
    // Only the first child that is an object is remembered; private elements leave the field
    // alone.
    if (child.IsObject() && !object.FirstPrivateObject())
      object.SetFirstPrivateObject(static_cast<GaebObject*>(&child));
  } else if (!parent.AttachChild(effective, &child)) {
    return false;
  }
  // Appending comes last, so a child that AttachChild refused is never put into the parent's list.
  object.AppendChild(&child);
  return true;
}

}  // namespace kalvora
