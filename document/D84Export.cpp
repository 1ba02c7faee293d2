#include "document/D84Export.h"

#include <initializer_list>
#include <string_view>

#include "document/Pricing.h"
#include "toolbox/Text.h"

namespace kalvora::document {

namespace {

constexpr int kTypeGaebInfo = 150;
constexpr int kTypeVergabe = 241;
constexpr int kTypeVergabeInfo = 242;
constexpr int kTypeAN = 108;
constexpr int kTypeAdresse = 103;
constexpr int kTypeBank = 117;
constexpr int kTypeLVGlied = 195;
constexpr int kTypeHinweis = 155;
constexpr int kTypeAusfBeschr = 115;
constexpr int kTypeBeschreibung = 119;
constexpr int kTypeUnknown = 258;

// Copies the listed elements that the source holds a value of (an empty value stays
// empty); elements the source never had are not made up.
void Copy(const GaebObject& from, GaebObject& to, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const GaebElement* e = from.FindMember(name);
    if (e && e->HasValue()) to.Member(name)->SetText(e->Text());
  }
}

bool IsJ(const GaebObject& o, std::string_view member) { return EqualsNoCase(o.MemberText(member), "J"); }

}  // namespace

D84ExportFilter::D84ExportFilter(GaebTree& target, bool tavelo) : target_(target), tavelo_(tavelo) {
  stack_.push_back(&target_);
}

GaebObject* D84ExportFilter::CreateCopy(const char* className) {
  GaebObject* copy = Top().CreateChild(className);
  if (copy) stack_.push_back(copy);
  return copy;
}

unsigned D84ExportFilter::Enter(GaebObject& s) {
  const int type = s.TypeId();
  const GaebObject* parent = s.Parent();
  const int parentType = parent ? parent->TypeId() : 0;
  switch (type) {
    case kTypeGaeb:
      return 0;
    case kTypeUnknown:
      // Private data (settings, texts kept for another program) never goes into a bid.
      return kVisitSkipAll;
    case kTypeGaebInfo:
      if (GaebObject* c = CreateCopy("GAEBInfo")) {
        // The writer stamps these five with the format version, date and time; they are set
        // here only to keep their place at the head of the block.
        for (const char* name : {"Version", "VersMon", "VersJahr", "Datum", "Uhrzeit"})
          c->Member(name)->SetText(s.MemberText(name));
        if (tavelo_) c->Member("ProgSystem")->SetText("noRules noCheck");
        c->Member("ProgName")->SetText("Kalvora 1.1 / D84Export");
        c->Member("Zertifikat")->SetText("N");
        c->Member("Zeichensatz")->SetText("ANSI");
      }
      return 0;
    case kTypeVergabe:
      if (GaebObject* c = CreateCopy("Vergabe")) c->Member("DP")->SetText("84");
      return 0;
    case kTypeVergabeInfo:
      if (GaebObject* c = CreateCopy("VergabeInfo")) Copy(s, *c, {"Wae"});
      return 0;
    case kTypeAN:
      if (GaebObject* c = CreateCopy("AN"))
        Copy(s, *c,
             {"DVNr", "VergNr", "KreditorNr", "BieterNr", "ArtStaat", "NameStaat", "ArtBranche", "ArtBevBew", "ArtNU"});
      return 0;
    case kTypeAdresse:
      if (parentType != kTypeAN) return 0;
      if (GaebObject* c = CreateCopy("Adresse"))
        Copy(s, *c,
             {"Name1", "Name2", "Name3", "Name4", "Strasse", "PLZ", "Ort", "LandBez", "AnsprPartner", "Telefon", "Fax",
              "Email", "UStIdent"});
      return 0;
    case kTypeBank:
      if (GaebObject* c = CreateCopy("Bank")) Copy(s, *c, {"Bez", "BLZ", "KontoNr"});
      return 0;
    case kTypeLV:
      CreateCopy("LV");
      return 0;
    case kTypeLVInfo:
      if (GaebObject* c = CreateCopy("LVInfo")) {
        Copy(s, *c, {"Datum", "NachlassProz", "NachlassAbs", "SummeNachNL", "SummePsch", "USt"});
        if (!tavelo_) Copy(s, *c, {"Summe"});
      }
      return 0;
    case kTypeLVGlied:
      if (tavelo_) return 0;
      if (GaebObject* c = CreateCopy("LVGlied")) {
        Copy(s, *c, {"Typ", "Bez", "Laenge"});
        if (!s.MemberText("Format").empty()) Copy(s, *c, {"Format"});
      }
      return 0;
    case kTypeLVBereich:
      if (GaebObject* c = CreateCopy("LVBereich")) {
        Copy(s, *c, {"OZ", "NachlassProz", "NachlassAbs", "SummeNachNL", "SummePsch"});
        if (!tavelo_) Copy(s, *c, {"Summe"});
      }
      return 0;
    case kTypePosition:
      if (GaebObject* c = CreateCopy("Position")) {
        Copy(s, *c, {"OZ", "EPAufgl", "EP", "NachlassProz", "LeitBeschr"});
        if (IsJ(s, "FrMenge")) Copy(s, *c, {"Menge"});
        if (!s.MemberText("EPAufgl").empty())
          Copy(s, *c, {"EPAnteil1", "EPAnteil2", "EPAnteil3", "EPAnteil4", "EPAnteil5", "EPAnteil6"});
        if (!tavelo_) Copy(s, *c, {"GB", "Zeit"});
      }
      return 0;
    case kTypeUnterBeschr:
      // Tavelo takes a sub-description only when the bidder may give its quantity; one
      // dropped goes with its text.
      if (tavelo_ && s.MemberText("FrMenge").empty()) return kVisitSkipAll;
      if (GaebObject* c = CreateCopy("UnterBeschr")) {
        Copy(s, *c, {"UbNr", "MeAng", "EPAng"});
        if (IsJ(s, "FrMenge")) Copy(s, *c, {"Menge"});
        if (tavelo_ && s.MemberText("EP").empty())
          c->Member("EP")->SetReal(0.0);
        else
          Copy(s, *c, {"EP"});
        if (!tavelo_) Copy(s, *c, {"FrMenge"});
      }
      return 0;
    case kTypeHinweis:
      if (!tavelo_) CreateCopy("Hinweis");
      return 0;
    case kTypeAusfBeschr:
      if (!tavelo_)
        if (GaebObject* c = CreateCopy("AusfBeschr")) Copy(s, *c, {"AusfNr", "AusfBez"});
      return 0;
    case kTypeBeschreibung: {
      // Only texts with bidder completions carry answers.
      if (!IsJ(s, "LangtextTB")) return kVisitSkipAll;
      if (tavelo_ && (parentType == kTypeUnterBeschr || parentType == kTypeAusfBeschr || parentType == kTypeHinweis))
        return kVisitSkipAll;
      if (GaebObject* c = CreateCopy("Beschreibung")) {
        if (tavelo_)
          Copy(s, *c, {"LangtextTB", "Langtext"});
        else
          Copy(s, *c, {"LangtextTA", "LangtextTB", "Langtext", "KurztextTA", "Kurztext"});
      }
      return 0;
    }
    case kTypeZuschlPosition:
      if (GaebObject* c = CreateCopy("ZuschlPosition")) {
        Copy(s, *c, {"OZ", "Zuschlag"});
        if (!tavelo_) Copy(s, *c, {"ZuschlArt", "GBZuschl", "GB"});
      }
      return 0;
    default:
      return 0;
  }
}

unsigned D84ExportFilter::Leave(GaebObject& source) {
  if (source.TypeId() == kTypeGaeb) {
    if (stack_.size() > 1 || stack_.back() != &target_) stack_.resize(1);
    return 0;
  }
  if (stack_.size() > 1 && stack_.back()->TypeId() == source.TypeId()) stack_.pop_back();
  return 0;
}

void BuildD84Copy(GaebTree& source, GaebTree& target, bool tavelo) {
  D84ExportFilter filter(target, tavelo);
  source.Accept(filter);
}

}  // namespace kalvora::document
