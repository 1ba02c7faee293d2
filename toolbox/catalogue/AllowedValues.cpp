// SPDX-License-Identifier: GPL-3.0-or-later
// The allowed values of coded members, keyed by object class and element number.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Names.h"

namespace kalvora::catalogue {

namespace {

// Turns a list of named rows into a table indexed by object type id, and answers lookups from it.
// Rows() supplies the rows, with Range and DigitTexts filling in runs of values. The first call of
// FindAllowedValues pairs each row's object names with its element names, resolves both to numbers
// and files the values under them. Later calls only search the finished table, which is not
// changed again, so the pointers handed out stay valid while the process runs. A name that does
// not resolve stops the program at that first call, whichever pair was asked for.
struct Row {
  // Each object is paired with each element of the row: KatGlied, RaumGlied and KEGlied with the
  // one element Art give three entries holding the same texts.
  std::vector<const char*> objects;
  std::vector<const char*> elements;
  // A row fills either texts or numbers and leaves the other list empty.
  std::vector<const char*> texts;
  std::vector<int> numbers;
};

// Both ends are included: Range(1, 3) gives 1, 2, 3. With from greater than to the list is empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// "1" to "8" style rows for one-character text members.
std::vector<const char*> DigitTexts(int from, int to) {
  // The rows keep bare pointers, so the texts must be literals that outlive them. The bounds index
  // this array directly and must lie within 0 to 9.
  static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::vector<const char*> v;
  for (int i = from; i <= to; ++i) v.push_back(digits[i]);
  return v;
}

// Row order matters only where two rows name the same object and element: the later one then
// replaces the earlier one in the table.
std::vector<Row> Rows() {
  const std::vector<const char*> jn = {"J", "N"};
  // Values with a gap are listed singly because Range cannot leave one out: AnzEPAnteile takes 0
  // and 2 to 6, but not 1.
  return {
      {{"Abhaengigkeit"}, {"AbhgTyp"}, {"NF", "AF", "EF", "SF"}, {}},
      {{"AblaufPlanung"}, {"DP"}, {}, {71}},
      {{"AN"}, {"ArtBranche"}, {"Handwerk", "Industrie", "Handel", "Versorgungsunternehmen", "Sonstige"}, {}},
      {{"AN"}, {"ArtBevBew"}, {}, Range(1, 6)},
      {{"AN"}, {"ArtNU"}, {}, Range(1, 3)},
      {{"Beschreibung"}, {"LangtextTA", "LangtextTB", "KurztextTA"}, jn, {}},
      {{"Bestellung"}, {"DP"}, {}, {93, 94, 96, 97}},
      {{"BestInfo"}, {"AnfrArt"}, {"P", "S", "A"}, {}},
      {{"BestPosition"}, {"PosKennZ"}, {"N", "A", "M"}, {}},
      {{"BestPosition"}, {"LiefKennZ"}, {"X", "Z", "G", "A"}, {}},
      {{"BestPosition"}, {"Lagerware"}, jn, {}},
      {{"Bibliothek"}, {"Art"}, {"Struktur", "Arbeitsmittel", "Mengen", "Kosten"}, {}},
      {{"GAEBInfo"}, {"Zertifikat"}, jn, {}},
      {{"GAEBInfo"}, {"Zeichensatz"}, {"ANSI", "OEM", "UNICODE"}, {}},
      {{"KalkLohn1a"}, {"PolML", "PolZuschl"}, {"1"}, {}},
      {{"KalkLohn1b"}, {"PolML", "PolBGK"}, {"1"}, {}},
      {{"KatGlied", "RaumGlied", "KEGlied"}, {"Art"}, {"alphanum", "num"}, {}},
      {{"KEGlied"}, {"Typ"}, {"KEBereich", "KEElement"}, {}},
      {{"KatZuord"},
       {"KatTyp"},
       {"KatMeEinheit", "KatWaehrung", "KatKtr", "KatLB", "KatKgr", "KatLkt", "KatDin277"},
       {}},
      {{"KEInfo"}, {"Art"}, {}, Range(1, 5)},
      {{"KostErm"}, {"DP"}, {}, {50, 51}},
      {{"LohnAend"}, {"LV"}, jn, {}},
      {{"LVBereich"}, {"ZZVLfdNr"}, {}, Range(0, 9)},
      {{"LVBereich"}, {"Beauftragt"}, {"B", "Z"}, {}},
      {{"LVBereich"}, {"Entf"}, jn, {}},
      {{"LVGlied"}, {"Typ"}, {"Los", "LVStufe", "Position", "Index"}, {}},
      {{"LVGlied"}, {"Format"}, {"A", "N"}, {}},
      {{"LVInfo"}, {"KurzLang"}, {}, Range(1, 3)},
      {{"LVInfo"}, {"AnzEPAnteile"}, {}, {0, 2, 3, 4, 5, 6}},
      {{"LVKatalog"}, {"DP"}, {}, {80}},
      {{"MeEinheit"}, {"Dimension"}, {}, Range(0, 3)},
      {{"NaInfo"}, {"NachtrPhase"}, {"A", "N", "V"}, {}},
      {{"NaInfo"}, {"NachtrStatus"}, DigitTexts(1, 8), {}},
      {{"NaInfo"}, {"NaErsteller"}, {"AG", "AN"}, {}},
      {{"Position"}, {"ZZLfdNr"}, {}, Range(0, 9)},
      {{"Position"}, {"Beauftragt"}, {"B", "Z"}, {}},
      {{"Position"}, {"Bedarf"}, {"E", "M"}, {}},
      {{"Position"}, {"BedarfAuftr", "Entf", "StPos", "SPos", "EPAufgl", "Bezuschl", "FrMenge", "LeitBeschr"}, jn, {}},
      {{"Position"}, {"NachtrStatus"}, DigitTexts(1, 8), {}},
      {{"Position"}, {"BezugBeschr"}, {"B", "W"}, {}},
      {{"Position"}, {"PreisInfo"}, {}, Range(1, 4)},
      {{"Raumbuch"}, {"DP"}, {}, {61}},
      {{"ReAnteil"}, {"Art"}, {"GR", "SE", "GE", "VS", "SL", "GG", "BW", "BT", "SO", "US", "SK", "BZ", "SU"}, {}},
      {{"Rechnung"}, {"DP"}, {}, {89}},
      {{"ReInfo"}, {"ReArt"}, {}, Range(1, 3)},
      {{"ReInfo"}, {"AbrArt"}, {}, {1, 2}},
      {{"ReInfo"}, {"InstHaltAuftr"}, {"1"}, {}},
      {{"ReInfo"}, {"ReTyp"}, {}, Range(1, 6)},
      {{"ReInfo"}, {"ReAG", "RePruef"}, jn, {}},
      {{"Restriktion"}, {"RTyp"}, DigitTexts(1, 7), {}},
      {{"TeilLstRef"}, {"Bedarf"}, {"E", "M"}, {}},
      {{"TeilLstRef"}, {"Alternativ"}, {"G", "A"}, {}},
      {{"TeilLstRef"}, {"RelAbs"}, {"R", "A"}, {}},
      {{"Termin"}, {"VDauerDim"}, {"Sekunde", "Minute", "Stunde", "Tag", "Woche"}, {}},
      {{"UnterBeschr"}, {"EPAufgl", "FrMenge", "MeAng", "EPAng"}, jn, {}},
      {{"Variable"}, {"Art"}, {"M", "C"}, {}},
      {{"Vergabe"}, {"DP"}, {}, {81, 82, 83, 84, 85, 86, 88}},
      {{"VergabeInfo"}, {"Art"}, {}, Range(1, 7)},
      {{"VergabeInfo"}, {"SonderArt"}, {"IH", "RV", "RI"}, {}},
      {{"VergabeInfo"}, {"GwlEinheit"}, {"Jahre", "Monate"}, {}},
      {{"VLohn1c"}, {"ZuschlML", "ZuschlKL"}, jn, {}},
      {{"VorgangInfo"}, {"VTyp"}, {"Normalvorgang", "ErweiterterVorgang", "Summenvorgang", "Meilenstein"}, {}},
      {{"VorgangInfo"}, {"VStatus"}, {"geplant", "genehmigt", "revidiert"}, {}},
      {{"Zahlung"}, {"ZaArt"}, {}, Range(1, 7)},
      {{"Zeitspanne"}, {"AZArt"}, {}, Range(1, 9)},
      {{"ZuschlPosition"}, {"ZZLfdNr"}, {}, Range(0, 9)},
      {{"ZuschlPosition"}, {"Beauftragt"}, {"B", "Z"}, {}},
      {{"ZuschlPosition"}, {"Bedarf"}, {"E", "M"}, {}},
      {{"ZuschlPosition"}, {"Entf", "StPos", "SPos"}, jn, {}},
      {{"ZuschlPosition"}, {"NachtrStatus"}, DigitTexts(1, 8), {}},
      {{"ZuschlPosition"}, {"ZuschlArt"}, {"Z", "A", "P"}, {}},
      {{"InstHaltInfo"}, {"InstHaltArt"}, {"IH", "IS", "MO", "GW", "ST"}, {}},
      {{"InstHaltInfo"}, {"BehandlArt"}, {"NA", "VS", "AM", "WA", "FR"}, {}},
      {{"InstHaltInfo"}, {"AuftrRecht"}, {}, Range(1, 3)},
      {{"InstHaltInfo"}, {"Terminierung"}, {"A", "E", "V"}, {}},
      {{"RahmVertrInfo"}, {"AufAbGebot"}, jn, {}},
  };
}

}  // namespace

// The allowed values by object type id, each type's few elements in a short list: the check
// asks for every element with a value.
const AllowedValues* FindAllowedValues(int objectTypeId, int elementNumber) {
  struct Entry {
    int number;
    AllowedValues values;
  };
  // Built once, on the first call, and never deleted. Callers keep pointers into it, so nothing
  // may be added after this initializer has run.
  static const auto* table = [] {
    auto* t = new std::vector<std::vector<Entry>>;
    for (const Row& r : Rows()) {
      for (const char* o : r.objects) {
        for (const char* e : r.elements) {
          int type = ObjectTypeId(o), number = ElementNumber(e);
          // A misspelt name would otherwise leave its member without a list and nobody would
          // notice, so the program stops and names the row.
          if (type < 0 || number < 0) {
            std::fprintf(stderr, "allowed-value row %s.%s: unknown name\n", o, e);
            std::abort();
          }
          // The type id is the index, so the table grows to reach it: id 5 in a table of three
          // lists makes it six long. Ids that no row mentions keep an empty list.
          if (t->size() <= static_cast<std::size_t>(type)) t->resize(static_cast<std::size_t>(type) + 1);
          // This reference is taken after the resize, which may move the lists to new storage.
          std::vector<Entry>& entries = (*t)[static_cast<std::size_t>(type)];
          auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.number == number; });
          if (same != entries.end())
            same->values = AllowedValues{r.texts, r.numbers};
          else
            entries.push_back({number, AllowedValues{r.texts, r.numbers}});
        }
      }
    }
    return t;
  }();
  // A type id of -1, which stands for an unknown name when the table is built, ends here, as does
  // an id above the highest one that has a row.
  if (objectTypeId < 0 || static_cast<std::size_t>(objectTypeId) >= table->size()) return nullptr;
  for (const Entry& entry : (*table)[static_cast<std::size_t>(objectTypeId)])
    if (entry.number == elementNumber) return &entry.values;
  // Null means that no row covers this pair; it does not mean that every value is forbidden.
  return nullptr;
}

}  // namespace kalvora::catalogue
