// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic D83 tender requests: see lv_generator.h.
//
// Speed matters (100 000 items are about 160 MB): every text is converted to Windows-1252 and
// escaped once when the tables are built, and the file is assembled by appending those ready
// pieces to one reserved string.
#include "bench/lv_generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kalvora::bench {
namespace {

// ---------------------------------------------------------------------------------------------
// Random numbers. std::uniform_int_distribution and friends may give other numbers with another
// standard library, which would change the files; this xorshift64* stream does not.

class Rng {
 public:
  explicit Rng(unsigned seed) {
    // One splitmix64 step, so that neighbouring seeds start far apart and the state is never 0.
    std::uint64_t z = std::uint64_t{seed} + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Setting the lowest bit keeps the state from being 0, a value that the shifts and XORs in
    // Next would never leave.
    state_ = (z ^ (z >> 31)) | 1u;
  }

  // Advances the state and returns the upper half of the multiplied value. There is one stream for
  // the whole file: a draw added, dropped or moved anywhere changes all random choices after it,
  // and with them the generated text.
  std::uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }

  // Uniform in [0, n); n > 0.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t{Next()} * n) >> 32); }

  // Uniform in [lo, hi].
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo + 1))); }

  // Takes one number from the stream whatever the result. OneIn(50) is true for one draw in fifty
  // on average.
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }

  // The vector must not be empty, as v[0] would be read then. An entry listed several times is
  // picked more often: with "m³" three times among the six units of the first trade, half of its
  // picks give "m³".
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(static_cast<std::uint32_t>(v.size()))];
  }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------------------------
// Text tables. The literals are UTF-8 (the source encoding); the file needs Windows-1252.

// Decodes UTF-8 and maps each code point to its Windows-1252 byte. Only used on the literals
// below, which stay within Latin-1 apart from the euro sign and the dashes.
std::string ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // The lead byte gives the length of the sequence and the top bits of the code point. "ü" is C3
    // BC: the lead byte leaves 3, and the loop below makes (3 << 6) | 0x3C = 0xFC, which is also
    // its Windows-1252 byte.
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xF0) {
      len = 4;
      cp = c & 0x07u;
    } else if (c >= 0xE0) {
      len = 3;
      cp = c & 0x0Fu;
    } else if (c >= 0xC0) {
      len = 2;
      cp = c & 0x1Fu;
    }
    // The second condition stops at the end of the text, so a sequence cut off there does not read
    // beyond it.
    for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += len;
    // Windows-1252 agrees with the code points up to 0x7F and from 0xA0 to 0xFF. The range between
    // holds other characters, which is why the euro sign and the dashes are mapped one by one.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
    } else if (cp == 0x20AC) {
      out += '\x80';
    } else if (cp == 0x2013) {
      out += '\x96';
    } else if (cp == 0x2014) {
      out += '\x97';
    } else {
      // A character without a mapping here, such as "≥", silently becomes a question mark. Look
      // for that when adding texts to the tables.
      out += '?';
    }
  }
  return out;
}

// The writer's escaping: the four characters that the file syntax uses become "&#n;".
std::string Escape(std::string_view s) {
  // One pass over the input: the "&" and "#" of a replacement are not looked at again. "Bauamt &
  // Liegenschaften" becomes "Bauamt &#38; Liegenschaften".
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    switch (ch) {
      case '#': out += "&#35;"; break;
      case '&': out += "&#38;"; break;
      case '[': out += "&#91;"; break;
      case ']': out += "&#93;"; break;
      default: out += ch; break;
    }
  }
  return out;
}

// Turns a literal into file form, ready to be appended. It must run once per text: a second run
// would escape the escapes and make "&#38;&#35;38;" of "&#38;".
std::string Prepare(std::string_view utf8) { return Escape(ToAnsi(utf8)); }

// Keeps order and duplicates. Both matter: billing lines are found by index, and repeated units
// are picked more often.
std::vector<std::string> PrepareAll(std::initializer_list<std::string_view> list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (std::string_view s : list) out.push_back(Prepare(s));
  return out;
}

// The texts of one kind of work, all in file form. Section names are taken in order and start
// again at the end of the list, the notes are written in full, and the remaining lists are drawn
// from at random. No list that is picked from or cycled through may be empty.
struct Trade {
  std::string name;
  std::vector<std::string> titles;   // third-level section names
  std::vector<std::string> kurz;     // short texts of items
  std::vector<std::string> openers;  // first line of an item's long text
  std::vector<std::string> lines;    // further trade-specific long text lines
  std::vector<std::string> notes;    // lines of the section notes
  std::vector<std::string> units;
};

// A text completion: "<intro>[T<letter><nn><label>[<value>]<tail>]" as one long text line.
struct Completion {
  std::string intro;
  std::string label;
  // A single blank in the bidder's completions, which leaves the gap open, and a ready value in
  // the client's.
  std::string value;
  std::string tail;
};

// Everything the builder draws from. It is filled once and then only read, so the builder can hold
// views and references into it while it writes.
struct Texts {
  std::vector<Trade> trades;
  std::vector<std::string> parts;    // second-level section names (parts of the building)
  std::vector<std::string> general;  // long text lines that fit any trade
  std::vector<std::string> billing;  // last line of an item's long text
  std::vector<std::string> surcharge;
  std::vector<Completion> bidder;
  std::vector<Completion> client;
};

Texts BuildTexts() {
  Texts t;
  // The initialisers follow the order of Trade's fields: name, titles, kurz, openers, lines,
  // notes, units. All but the name have the same type, so two swapped lists would compile without
  // a word and only show in the generated text.
  t.trades.push_back(Trade{
      Prepare("Erdarbeiten"),
      PrepareAll(
          {"Baugrube", "Arbeitsräume", "Gründungspolster", "Bodenaustausch", "Geländemodellierung", "Bodenentsorgung"}),
      PrepareAll({"Oberboden abtragen und lagern", "Baugrube ausheben", "Boden laden und abfahren",
                  "Arbeitsraum verfüllen", "Schottertragschicht herstellen", "Zulage Handaushub", "Planum herstellen",
                  "Bodenaustausch unter Fundamenten", "Baugrubensohle verdichten",
                  "Boden zwischenlagern und wieder einbauen"}),
      PrepareAll({"Boden der Homogenbereiche B1 und B2 profilgerecht lösen und laden,",
                  "Oberboden im Baufeld abtragen, Dicke im Mittel 30 cm, seitlich lagern,",
                  "Verfüllung der Arbeitsräume mit geeignetem Boden, lagenweise eingebaut,",
                  "Tragschicht aus Mineralgemisch 0/32 unter der Bodenplatte einbauen,"}),
      PrepareAll({"Aushubtiefe bis 1,60 m unter Geländeoberkante, Böschung 60°.",
                  "Schütthöhe je Lage höchstens 30 cm, Verdichtungsgrad DPr >= 97 %.",
                  "Verformungsmodul Ev2 >= 45 MN/m² auf der Sohle nachweisen.",
                  "Der Boden ist nach LAGA als Z 0 eingestuft; Analysen liegen bei.",
                  "Transportweg zur Verwertungsstelle bis 15 km, Gebühren einrechnen.",
                  "Leitungen und Wurzeln im Aushubbereich sind von Hand freizulegen.",
                  "Bauwerksabdichtung und Dämmung dürfen nicht beschädigt werden.",
                  "Schichtenwasser über offene Wasserhaltung ableiten und einleiten."}),
      PrepareAll({"Grundlage ist das Baugrundgutachten vom 14.01.2025 mit Anlagen.",
                  "Grundwasser wurde bis 4,50 m unter Gelände nicht angetroffen.",
                  "Aushub über 1,25 m Tiefe nur mit Verbau oder geböscht nach DIN 4124."}),
      PrepareAll({"m³", "m³", "m²", "m³", "t", "psch"}),
  });
  t.trades.push_back(Trade{
      Prepare("Entwässerungskanalarbeiten"),
      PrepareAll({"Grundleitungen", "Schächte", "Hausanschlüsse", "Rigolen und Versickerung", "Dichtheitsprüfung"}),
      PrepareAll({"KG-Rohr DN 110 verlegen", "KG-Rohr DN 160 verlegen", "Kontrollschacht DN 1000",
                  "Bodenablauf mit Geruchsverschluss", "Anschluss an vorhandenen Kanal", "Dichtheitsprüfung mit Luft",
                  "Rohrgraben ausheben und verfüllen", "Reinigungsöffnung einbauen", "Rückstauverschluss DN 150"}),
      PrepareAll({"Grundleitungen aus PVC-U nach DIN EN 1401, SN 8, mit Steckmuffen,",
                  "Schacht aus Betonfertigteilen nach DIN 4034-1 herstellen,",
                  "Rohrgraben für Grundleitungen lösen, laden und seitlich lagern,",
                  "Anschluss der Grundleitung an den öffentlichen Kanal herstellen,"}),
      PrepareAll({"Leitungszone mit Sand 0/4 bis 30 cm über Rohrscheitel verdichten.",
                  "Gefälle nach Entwässerungsplan, mindestens 1,0 %.",
                  "Formstücke und Übergangsstücke werden nicht gesondert vergütet.",
                  "Abdeckung Klasse B 125, tagwasserdicht, mit Schmutzfänger.",
                  "Prüfverfahren LC nach DIN EN 1610, Protokoll übergeben.",
                  "Anschlüsse mit Gelenkstücken herstellen, Gerinne ausformen.",
                  "Kamerabefahrung nach Fertigstellung, Datenträger an den AG."}),
      PrepareAll({"Die Leitungsführung ist dem Entwässerungsplan zu entnehmen.",
                  "Vorhandene Leitungen der Versorger sind vor Beginn zu erkunden.",
                  "Die Einleitgenehmigung der Gemeinde liegt vor."}),
      PrepareAll({"m", "m", "St", "St", "psch", "m"}),
  });
  t.trades.push_back(Trade{
      Prepare("Beton- und Stahlbetonarbeiten"),
      PrepareAll({"Sauberkeitsschicht und Bodenplatte", "Fundamente", "Wände", "Stützen und Unterzüge", "Decken",
                  "Treppen", "Bewehrung", "Schalung", "Einbauteile"}),
      PrepareAll({"Bodenplatte C30/37 WU", "Streifenfundamente C25/30", "Stahlbetonwände d=24 cm",
                  "Elementdecke d=22 cm", "Aufbeton Elementdecke", "Deckenrandschalung", "Betonstabstahl B500B",
                  "Betonstahlmatten B500A", "Wandschalung glatt", "Stahlbetonstütze 30/30 cm", "Treppenlauf Fertigteil",
                  "Fugenblech Arbeitsfuge"}),
      PrepareAll({"Bauteil aus Stahlbeton C25/30, XC1, nach DIN EN 206 und DIN 1045-2,",
                  "Bodenplatte aus Stahlbeton C30/37, wasserundurchlässig nach WU-Richtlinie,",
                  "Betonstabstahl B500B nach DIN 488 liefern, schneiden, biegen und einbauen,",
                  "Schalung für Stahlbetonbauteile herstellen, vorhalten und wieder entfernen,",
                  "Elementdecke aus Stahlbeton-Fertigplatten mit Gitterträgern verlegen,"}),
      PrepareAll({"Größtkorn 16 mm, Konsistenz F3, Oberfläche abgezogen.",
                  "Frischbeton bei Temperaturen unter +5 °C gegen Frost schützen.",
                  "Aussparungen bis 0,10 m² werden nicht gesondert vergütet.",
                  "Nachbehandlung nach DIN 1045-3, mindestens drei Tage feucht halten.",
                  "Abstandhalter und Unterstützungskörbe sind einzurechnen.",
                  "Schalungsanker mit Faserzementhülsen, Ankerlöcher verschließen.",
                  "Montageunterstützung nach Verlegeplan des Herstellers.",
                  "Das Betonieren ist der Bauleitung 48 Stunden vorher anzuzeigen.",
                  "Bewehrung nach Plänen des Tragwerksplaners, Stahllisten prüfen."}),
      PrepareAll({"Betonierabschnitte sind mit der Tragwerksplanung abzustimmen.",
                  "Sichtbetonflächen sind in den Positionen ausdrücklich beschrieben.",
                  "Die Expositionsklassen ergeben sich aus der Tragwerksplanung."}),
      PrepareAll({"m³", "m³", "m²", "m²", "t", "m", "St"}),
  });
  t.trades.push_back(Trade{
      Prepare("Mauerarbeiten"),
      PrepareAll({"Außenwände", "Innenwände", "Stürze", "Schlitze und Durchbrüche", "Abdichtung"}),
      PrepareAll({"Mauerwerk Kalksandstein d=17,5 cm", "Innenwand Kalksandstein d=11,5 cm", "Kimmschicht herstellen",
                  "Fertigteilsturz versetzen", "Mauerwerksanker Edelstahl", "Querschnittsabdichtung",
                  "Schlitz nachträglich fräsen", "Mauerwerk Porenbeton d=24 cm"}),
      PrepareAll({"Mauerwerk aus Kalksand-Plansteinen KS-R P 12-2,0 in Dünnbettmörtel,",
                  "Nichttragende Innenwand aus Plansteinen, gleitend angeschlossen,",
                  "Sturz aus Stahlbetonfertigteilen liefern und höhengerecht versetzen,",
                  "Querschnittsabdichtung aus besandeter Bitumenbahn R 500 einlegen,"}),
      PrepareAll(
          {"Stoßfugen vermörtelt, Geschosshöhe bis 3,20 m.", "Öffnungen über 2,50 m² werden übermessen abgezogen.",
           "Anschluss an Decken und Wände mit Edelstahlankern nach DIN EN 1996-2.",
           "In Sanitärräumen Wandoberfläche fliesenfertig herstellen.",
           "Auflagerlänge je Seite nach Angabe des Tragwerksplaners.", "Stöße 20 cm überdeckt, an Ecken hochgeführt."}),
      PrepareAll({"Schlitze und Durchbrüche nur nach Freigabe des Tragwerksplaners.",
                  "Die Steinrohdichte ist aus Schallschutzgründen einzuhalten."}),
      PrepareAll({"m²", "m²", "m", "St", "m"}),
  });
  t.trades.push_back(Trade{
      Prepare("Abdichtungsarbeiten"),
      PrepareAll({"Bodenplatte", "Erdberührte Wände", "Perimeterdämmung", "Fugen und Durchdringungen"}),
      PrepareAll({"Bauwerksabdichtung mit Bitumenbahnen", "Perimeterdämmung XPS 160 mm", "Dichtungsschlämme zweilagig",
                  "Hohlkehle herstellen", "Rohrdurchführung abdichten", "Schutzlage aus Noppenbahn",
                  "Fugenband einbauen"}),
      PrepareAll({"Abdichtung gegen Bodenfeuchte und nichtdrückendes Wasser nach DIN 18533,",
                  "Wärmedämmung aus extrudiertem Polystyrol, lastabtragend, verlegen,",
                  "Mineralische Dichtungsschlämme auf vorbereiteten Untergrund auftragen,"}),
      PrepareAll({"Untergrund reinigen, vorstehende Grate entfernen, Voranstrich auftragen.",
                  "Bahnen vollflächig verschweißt, Nähte 8 cm überdeckt.",
                  "Zweilagig mit versetzten Stößen, druckbelastbar CS(10/Y) 300.",
                  "Anschluss an die Querschnittsabdichtung des Mauerwerks herstellen.",
                  "Die Schichtdicke ist mit Nassschichtdicken-Kamm nachzuweisen."}),
      PrepareAll({"Die Abdichtungsarbeiten sind vor dem Verfüllen abnehmen zu lassen."}),
      PrepareAll({"m²", "m²", "m", "St"}),
  });
  t.trades.push_back(Trade{
      Prepare("Zimmer- und Holzbauarbeiten"),
      PrepareAll({"Dachtragwerk", "Vordach", "Holzrahmenwände", "Verbindungsmittel", "Bekleidungen"}),
      PrepareAll({"Bauholz Nadelholz C24 abbinden", "Brettschichtholz GL24h", "Sparren 8/22 cm", "Dachlattung 30/50 mm",
                  "Holzrahmenwand d=24 cm", "Stahlformteile verzinkt", "Unterdeckbahn diffusionsoffen",
                  "OSB-Platte 22 mm"}),
      PrepareAll({"Konstruktionsvollholz aus Nadelholz, Festigkeitsklasse C24, technisch getrocknet,",
                  "Brettschichtholz GL24h, Oberfläche gehobelt, Kanten gefast,",
                  "Holzrahmenwand aus Ständern 6/24 cm mit beidseitiger Beplankung herstellen,"}),
      PrepareAll({"Holzfeuchte bei Einbau höchstens 15 %.",
                  "Verbindungsmittel und Stahlformteile feuerverzinkt einrechnen.",
                  "Chemischer Holzschutz ist nicht zulässig (Gebrauchsklasse 0).",
                  "Abbund nach Werkplanung des AN, Freigabe durch den Tragwerksplaner.",
                  "Montage mit Autokran, Kosten einrechnen."}),
      PrepareAll({"Die Werkplanung ist vier Wochen vor Montage vorzulegen."}),
      PrepareAll({"m³", "m", "m²", "St", "kg"}),
  });

  // Taken in order by the number of the second-level section. With fourteen names, section 15 is
  // called "Gründung" again.
  t.parts = PrepareAll({"Gründung", "Untergeschoss", "Erdgeschoss", "Obergeschoss", "Dachgeschoss", "Bewegungsraum",
                        "Küche und Nebenräume", "Gruppenräume Süd", "Gruppenräume Nord", "Treppenhaus", "Außenanlagen",
                        "Vordach und Eingang", "Technikräume", "Verbindungsgang"});

  t.general = PrepareAll({
      "Ausführung nach den Plänen des Architekten und den Angaben der Bauleitung.",
      "Alle Maße sind vor Beginn der Arbeiten am Bau zu prüfen.",
      "Einschließlich aller Nebenarbeiten und Hilfsstoffe.",
      "Der Kindergartenbetrieb im Bestandsgebäude läuft während der Bauzeit weiter.",
      "Lärmintensive Arbeiten sind von 12:30 bis 14:30 Uhr nicht zulässig.",
      "Zufahrt ausschließlich über die Wiesenstraße, Schrittgeschwindigkeit.",
      "Anfallende Reststoffe sind zu trennen und nachweislich zu entsorgen.",
      "Die Leistung umfasst auch das Vorhalten der erforderlichen Geräte.",
      "Gerüste bis 2,00 m Arbeitshöhe sind einzurechnen.",
      "Die Arbeiten sind mit den nachfolgenden Gewerken abzustimmen.",
      "Geringfügige Abweichungen der Mengen berechtigen nicht zu Preisänderungen.",
      "Güteüberwachung nach den einschlägigen Normen, Nachweise übergeben.",
      "Oberflächen sind bis zur Abnahme vor Beschädigung zu schützen.",
      "Sämtliche Baustoffe müssen frei von Schadstoffen nach AgBB-Schema sein.",
      "Lieferscheine und Prüfzeugnisse sind der Bauleitung unaufgefordert zu übergeben.",
      "Die Verkehrssicherung der Arbeitsstelle obliegt dem Auftragnehmer.",
      "Es gelten die VOB/B und die ATV der VOB/C, insbesondere DIN 18299.",
      "Nach § 4 Abs. 3 VOB/B sind Bedenken unverzüglich schriftlich anzuzeigen.",
      "Übermaß und Verschnitt werden nicht vergütet.",
      "Höhenangaben beziehen sich auf ±0,00 = 312,45 m über NHN.",
      "Arbeiten im Bereich der Spielflächen nur nach Absperrung durch Bauzaun.",
      "Verschmutzungen öffentlicher Straßen sind täglich zu beseitigen.",
      "Bauteilöffnungen sind gegen Absturz zu sichern.",
      "Die Ausführung erfolgt in zwei Bauabschnitten gemäß Bauzeitenplan.",
      "Schutzmaßnahmen für angrenzende Bauteile einrechnen.",
      "Wasser und Strom werden vom AG am Übergabepunkt gestellt.",
      "Abstimmung mit dem Sicherheits- und Gesundheitsschutzkoordinator.",
      "Größere Lieferungen sind 24 Stunden vorher anzukündigen.",
      "Einbau nur bei geeigneter Witterung, bei Frost ist die Arbeit einzustellen.",
      "Bauteile sind lot- und fluchtgerecht herzustellen, Toleranzen nach DIN 18202.",
      "Für Prüfungen & Nachweise ist ein Zeitraum von zwei Tagen vorzuhalten.",
      "Rückstände aus dem Betrieb der Geräte dürfen nicht in den Boden gelangen.",
      "Die Gewährleistung richtet sich nach § 13 VOB/B.",
      "Materialproben sind vor Ausführung zur Bemusterung vorzulegen.",
      "Die Einheitspreise gelten auch für Teilmengen und Erschwernisse.",
      "Fehlende Angaben sind vor Angebotsabgabe bei der Vergabestelle zu erfragen.",
  });

  // Indexed by BillingLine below.
  t.billing = PrepareAll({"Abgerechnet wird nach Aufmaß.", "Abgerechnet wird die fertige Fläche.",
                          "Abgerechnet wird nach Stück.", "Abgerechnet wird nach Wiegescheinen.",
                          "Abgerechnet wird pauschal.", "Abgerechnet wird die tatsächliche Länge."});

  // These lines form one text and are written in this order for each surcharge item, unlike the
  // tables that lines are drawn from.
  t.surcharge = PrepareAll({"Zuschlag in Prozent auf die nachstehend genannten Positionen",
                            "für Arbeiten in Kleinmengen und für den Mehraufwand beim Einbau",
                            "in beengten Bereichen (Treppenkerne, Schächte, Nischen).",
                            "Der Zuschlag gilt nur für die angegebenen Teilmengen.",
                            "Weitere Erschwernisse sind damit abgegolten."});

  // Prepares the four parts separately. The brackets around them are not part of the tables;
  // AppendCompletion adds them in escaped form.
  auto completion = [](std::string_view intro, std::string_view label, std::string_view value, std::string_view tail) {
    return Completion{Prepare(intro), Prepare(label), Prepare(value), Prepare(tail)};
  };
  t.bidder = {
      completion("Fabrikat: ", "Hersteller/Typ: ", " ", ""),
      completion("Angebotenes Erzeugnis: ", "Produkt: ", " ", " (oder gleichwertig)"),
      completion("Verwertungsstelle: ", "Name und Ort: ", " ", ""),
      completion("Lieferzeit ab Abruf: ", "", " ", " Wochen"),
      completion("Wärmeleitfähigkeit: ", "Bemessungswert ", " ", " W/(mK)"),
      completion("Prüfzeugnis: ", "Nr. ", " ", ", Prüfstelle angeben"),
      completion("Fertigteilwerk: ", "Name und Ort: ", " ", ""),
  };
  t.client = {
      completion("Farbton: ", "nach Wahl des AG ", "RAL 7016", ""),
      completion("Auflagerlänge je Seite ", "mindestens ", "20", " cm"),
      completion("Lage der Anker: ", "Toleranz ", "± 2 mm", " in Lage und Höhe"),
  };
  return t;
}

// The closing line of a long text says how the item is measured, which depends on its unit
// (units are compared in their Windows-1252 form).
std::size_t BillingLine(std::string_view unit) {
  // The byte B2 is "²" in Windows-1252. The units were converted when the tables were built, so a
  // UTF-8 "m²" would not match here and such items would get the general line.
  if (unit == "m\xB2") return 1;
  if (unit == "St") return 2;
  if (unit == "t" || unit == "kg") return 3;
  if (unit == "psch") return 4;
  if (unit == "m") return 5;
  // Reached by "m³" and by the empty unit of a lead description, whose quantities stand in its
  // sub-descriptions: "Abgerechnet wird nach Aufmaß."
  return 0;
}

const Texts& GetTexts() {
  // Built on the first call and kept to the end of the process, so later tenders pay nothing for
  // the conversion and the reference in TenderBuilder stays valid.
  static const Texts texts = BuildTexts();
  return texts;
}

// ---------------------------------------------------------------------------------------------
// Output in the writer's layout, counting objects and element lines for the trailer.

class Out {
 public:
  // Only a reference is kept: the string must outlive this object, and each method appends to its
  // end.
  explicit Out(std::string& s) : s_(s) {}

  // The depth is the number of blanks before the line. Nothing is counted here; an object counts
  // when it is closed.
  void Begin(int depth, std::string_view name) {
    Indent(depth);
    s_ += "#begin[";
    s_ += name;
    s_ += "]\r\n";
  }

  // Each Begin needs one End with the same depth and name. Neither is checked, and a missing End
  // would also make the object count in the trailer too small.
  void End(int depth, std::string_view name) {
    Indent(depth);
    s_ += "#end[";
    s_ += name;
    s_ += "]\r\n";
    ++objects_;
  }

  // value must already be in file form (Windows-1252, escaped).
  void Element(int depth, std::string_view name, std::string_view value) {
    Indent(depth);
    s_ += '[';
    s_ += name;
    s_ += ']';
    s_ += value;
    s_ += "[end]\r\n";
    ++elements_;
  }

  // A multi-line value: the first line directly behind the name, every further line at the
  // indentation of the element line, "[end]" directly behind the last line.
  void StartLong(int depth, std::string_view name) {
    Indent(depth);
    s_ += '[';
    s_ += name;
    s_ += ']';
    // Kept for NextLine, which indents the further lines by it. There is one such depth, so a long
    // value must be closed with EndLong before another one starts.
    longDepth_ = depth;
    firstLine_ = true;
  }

  // Starts the next line of the value and returns the buffer to append the line's text to.
  std::string& NextLine() {
    // The line break goes in front of each line except the first, not behind it, so that EndLong
    // can put "[end]" directly behind the last text. A caller that appends nothing leaves a line
    // holding just its indentation.
    if (!firstLine_) {
      s_ += "\r\n";
      Indent(longDepth_);
    }
    firstLine_ = false;
    // This is the whole output, not a buffer for the line: callers may only append to it.
    return s_;
  }

  void EndLong() {
    s_ += "[end]\r\n";
    // However many lines the value has, it counts as one element.
    ++elements_;
  }

  // An argument object's line, "[name]a|b[end]"; the arguments must not contain "|".
  void ArgumentLine(int depth, std::string_view name, std::string_view a, std::string_view b) {
    // Both arguments must be in file form already. An item and its quantity give, for example,
    // "[ZuschlTMenge]010101010|12,500[end]", which counts as one element.
    Indent(depth);
    s_ += '[';
    s_ += name;
    s_ += ']';
    s_ += a;
    s_ += '|';
    s_ += b;
    s_ += "[end]\r\n";
    ++elements_;
  }

  // The top object closes with its name and the counts (itself included in the objects).
  void Trailer() {
    // WriteHeader opens the top object by hand and this line closes it without End, so it is not
    // in objects_ yet; hence the 1 added below. Call this last, when every other object is closed.
    s_ += "#end[GAEB]";
    AppendNumber(objects_ + 1);
    s_ += '|';
    AppendNumber(elements_);
    s_ += "\r\n";
  }

  std::string& Text() { return s_; }

 private:
  void Indent(int depth) { s_.append(static_cast<std::size_t>(depth), ' '); }

  void AppendNumber(std::uint64_t v) {
    char buf[24];
    int n = 0;
    // The digits come out lowest first and are appended in reverse. The loop runs at least once,
    // so 0 gives "0"; the largest 64-bit value has 20 digits and fits the buffer.
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) s_ += buf[--n];
  }

  std::string& s_;
  std::uint64_t objects_ = 0;
  std::uint64_t elements_ = 0;
  int longDepth_ = 0;
  bool firstLine_ = true;
};

// Appends v with exactly `width` digits (leading zeros).
void AppendDigits(std::string& s, unsigned v, int width) {
  // width may be 16 at most. Digits beyond the width are dropped without notice: 1000 in three
  // digits would become "000", so callers must keep their numbers within the width they ask for.
  char buf[16];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  s.append(buf, static_cast<std::size_t>(width));
}

// A quantity in thousandths, written the German way with three decimals: 12345 -> "12,345".
std::string Quantity(std::uint64_t milli) {
  std::string s;
  const std::uint64_t whole = milli / 1000;
  char buf[24];
  int n = 0;
  std::uint64_t w = whole;
  do {
    buf[n++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  while (n > 0) s += buf[--n];
  s += ',';
  // The remainder needs its leading zeros: 5007 must give "5,007" and not "5,7". The whole part
  // has no thousands separator, so 2500000 becomes "2500,000".
  AppendDigits(s, static_cast<unsigned>(milli % 1000), 3);
  return s;
}

std::uint64_t RandomQuantity(Rng& rng, std::string_view unit) {
  // Values are in thousandths of the unit. A lump sum is 1,000 and takes nothing from the random
  // stream, pieces are whole numbers from 1 to 60, and tonnes lie between 0,500 and 40,000.
  if (unit == "psch") return 1000;
  if (unit == "St") return 1000ull * static_cast<std::uint64_t>(rng.Between(1, 60));
  if (unit == "t") return static_cast<std::uint64_t>(rng.Between(500, 40000));
  // The other units get 1 to 2500 whole units, and about one in three gets decimals on top, so the
  // largest possible quantity is 2500,999.
  std::uint64_t q = 1000ull * static_cast<std::uint64_t>(rng.Between(1, 2500));
  if (rng.OneIn(3)) q += rng.Below(1000);
  return q;
}

// The generator proper: one LV walked section by section.
class TenderBuilder {
 public:
  // A builder serves for one tender: neither the random stream nor the counts of placed items and
  // surcharges start again for a second Build.
  TenderBuilder(std::string& s, unsigned seed) : out_(s), rng_(seed), tx_(GetTexts()) {}

  void Build(int positions) {
    WriteHeader(positions);
    out_.Begin(1, "Vergabe");
    out_.Element(2, "DP", "83");
    WriteAwardData();
    out_.Begin(2, "LV");
    WriteLVInfo();
    // Without items WriteSections would open no section at all, so the LV gets a note with the
    // first trade's texts to hold at least one entry.
    if (positions == 0) {
      WriteNote(3, tx_.trades[0]);
    } else {
      WriteSections(positions);
    }
    out_.End(2, "LV");
    out_.End(1, "Vergabe");
    out_.Trailer();
  }

 private:
  // An item that a surcharge can refer to. The quantity is kept as the text already written for
  // the item, so both places show the same digits.
  struct ItemRef {
    std::string oz;
    std::string quantity;
  };

  void WriteHeader(int positions) {
    out_.Text() += "#begin[GAEB]\r\n";
    out_.Begin(1, "GAEBInfo");
    out_.Element(2, "Version", "1.1");
    out_.Element(2, "VersMon", "11");
    out_.Element(2, "VersJahr", "2000");
    // Fixed date and time: the file must not depend on when it was made.
    out_.Element(2, "Datum", "06.01.2025");
    out_.Element(2, "Uhrzeit", "08:00");
    out_.Element(2, "ProgSystem", "Kalvora Lastdaten");
    out_.Element(2, "ProgName", "kalvora-gen");
    out_.Element(2, "Zeichensatz", "ANSI");
    out_.End(1, "GAEBInfo");

    out_.Begin(1, "PrjInfo");
    out_.Element(2, "Name", "SYNTH");
    std::string bez = "Synthetisches LV mit " + std::to_string(positions) + " Positionen";
    // Built from plain ASCII without any of the four syntax characters, so it needs no Prepare.
    out_.Element(2, "Bez", bez);
    out_.Element(2, "Wae", "EUR");
    out_.Element(2, "WaeBez", "Euro");
    out_.End(1, "PrjInfo");
  }

  void WriteAwardData() {
    out_.Begin(2, "VergabeInfo");
    out_.Element(3, "Art", "1");
    out_.Element(3, "Wae", "EUR");
    out_.Element(3, "WaeBez", "Euro");
    out_.Element(3, "ErDatum", "14.02.2025");
    out_.Element(3, "ErUhrzeit", "10:00");
    out_.Element(3, "AbgabeOrt", Prepare("Rathaus Musterhausen, Zimmer 12"));
    out_.End(2, "VergabeInfo");

    out_.Begin(2, "AG");
    out_.Begin(3, "Adresse");
    out_.Element(4, "Name1", "Gemeinde Musterhausen");
    // Element writes its value as it stands, so a literal with "&" or a letter outside ASCII has
    // to go through Prepare first.
    out_.Element(4, "Name2", Prepare("Bauamt & Liegenschaften"));
    out_.Element(4, "Strasse", Prepare("Hauptstraße 1"));
    out_.Element(4, "PLZ", "12345");
    out_.Element(4, "Ort", "Musterhausen");
    out_.End(3, "Adresse");
    out_.End(2, "AG");
  }

  void WriteLVInfo() {
    out_.Begin(3, "LVInfo");
    out_.Element(4, "Name", "LV01");
    out_.Element(4, "Bez", "Rohbauarbeiten (synthetisch)");
    out_.Element(4, "Datum", "06.01.2025");
    out_.Element(4, "KurzLang", "1");
    // The parts of an item number and their lengths. They must agree with the digits that
    // WriteSections and WriteTitle append: 2, 2, 2 and 3. The one-letter index is declared, but
    // the numbers generated here do without it and have nine digits.
    static constexpr struct {
      const char* typ;
      const char* bez;
      const char* laenge;
      const char* format;
    } kLevels[] = {
        {"LVStufe", "Gewerk", "2", "N"}, {"LVStufe", "Abschnitt", "2", "N"}, {"LVStufe", "Titel", "2", "N"},
        {"Position", nullptr, "3", "N"}, {"Index", nullptr, "1", "A"},
    };
    for (const auto& level : kLevels) {
      out_.Begin(4, "LVGlied");
      out_.Element(5, "Typ", level.typ);
      // The item and index levels have no name in the table, and for them the element is left out
      // rather than written empty.
      if (level.bez != nullptr) out_.Element(5, "Bez", level.bez);
      out_.Element(5, "Laenge", level.laenge);
      out_.Element(5, "Format", level.format);
      out_.End(4, "LVGlied");
    }
    out_.Element(4, "USt", "19,00");
    out_.End(3, "LVInfo");
  }

  void WriteSections(int positions) {
    // Titles hold 5 to 15 items; with k sections per level below the top, k^3 titles of the
    // smallest size must hold all items, so that the top level never runs out of its 99 numbers.
    const std::int64_t minTitles = (positions + 4) / 5;
    // For 1 000 items minTitles is 200; 5³ = 125 is too few and 6³ = 216 is enough, so k becomes
    // 6. A top section then has 36 titles with at least 180 items, and six of them hold the LV.
    int k = 1;
    while (static_cast<std::int64_t>(k) * k * k < minTitles && k < 99) ++k;

    // One surcharge item per hundred items, rounded down, but at least one: 50 items get 1 and 1
    // 050 get 10.
    surchargesTotal_ = std::max<std::int64_t>(1, positions / 100);
    total_ = positions;
    int remaining = positions;
    // All three loops also stop when no items remain. A section is opened only while there are
    // some, so none is left empty.
    for (int g = 1; g <= 99 && remaining > 0; ++g) {
      const Trade& trade = tx_.trades[static_cast<std::size_t>(g - 1) % tx_.trades.size()];
      std::string oz1;
      AppendDigits(oz1, static_cast<unsigned>(g), 2);
      out_.Begin(3, "LVBereich");
      out_.Element(4, "OZ", oz1);
      std::string bez = trade.name;
      // From the seventh top section on the six trades repeat, and a suffix tells them apart:
      // section 7 gives (7 - 1) / 6 + 1 = 2, hence "Erdarbeiten, Bauabschnitt 2".
      if (g > static_cast<int>(tx_.trades.size())) {
        bez += ", Bauabschnitt ";
        bez += std::to_string((g - 1) / static_cast<int>(tx_.trades.size()) + 1);
      }
      out_.Element(4, "Bez", bez);
      for (int a = 1; a <= k && remaining > 0; ++a) {
        // Each level extends the number of the one above: sections 1, 2 and 3 give "01", "0102"
        // and "010203", and the first item in there is "010203010".
        std::string oz2 = oz1;
        AppendDigits(oz2, static_cast<unsigned>(a), 2);
        out_.Begin(4, "LVBereich");
        out_.Element(5, "OZ", oz2);
        out_.Element(5, "Bez", tx_.parts[static_cast<std::size_t>(a - 1) % tx_.parts.size()]);
        WriteNote(5, trade);
        for (int t = 1; t <= k && remaining > 0; ++t) {
          std::string oz3 = oz2;
          AppendDigits(oz3, static_cast<unsigned>(t), 2);
          out_.Begin(5, "LVBereich");
          out_.Element(6, "OZ", oz3);
          out_.Element(6, "Bez", trade.titles[static_cast<std::size_t>(t - 1) % trade.titles.size()]);
          // The last title takes what is left, which may be fewer than five items.
          const int count = std::min(remaining, rng_.Between(5, 15));
          WriteTitle(oz3, trade, count);
          remaining -= count;
          out_.End(5, "LVBereich");
        }
        out_.End(4, "LVBereich");
      }
      out_.End(3, "LVBereich");
    }
  }

  void WriteTitle(const std::string& oz3, const Trade& trade, int count) {
    // A surcharge item refers only to items of its own title, so the references start again here.
    refs_.clear();
    int number = 0;
    for (int i = 0; i < count; ++i) {
      // Item numbers go in steps of ten. Fifteen items end at 150, which leaves ample room in
      // three digits for the surcharge item that may follow.
      number += 10;
      std::string oz = oz3;
      AppendDigits(oz, static_cast<unsigned>(number), 3);
      WritePosition(oz, trade);
    }
    // Counted before the surcharges that are due are worked out, so this title's items are
    // included. With 1 000 items and 10 surcharges, 95 placed items give 950 / 1000 = 0 and 105
    // give 1.
    placed_ += count;
    // Spread the surcharge items evenly over the LV, the last one at the very end at the latest.
    const std::int64_t due = placed_ == total_ ? surchargesTotal_ : placed_ * surchargesTotal_ / total_;
    // A surcharge item comes after the title's items and continues their numbers: behind twelve
    // items it gets 130.
    while (surchargesDone_ < due) {
      number += 10;
      std::string oz = oz3;
      AppendDigits(oz, static_cast<unsigned>(number), 3);
      WriteSurcharge(oz);
      ++surchargesDone_;
    }
  }

  void WritePosition(const std::string& oz, const Trade& trade) {
    constexpr int d = 6;
    out_.Begin(d, "Position");
    out_.Element(d + 1, "OZ", oz);
    // About one item in fifty is a lead description. It gets no quantity or unit of its own and is
    // not noted in refs_, so no surcharge refers to it.
    const bool lead = rng_.OneIn(50);
    std::string_view unit;  // a lead description has its quantities in the sub-descriptions
    if (lead) {
      out_.Element(d + 1, "LeitBeschr", "J");
    } else {
      if (rng_.OneIn(30)) out_.Element(d + 1, "Bedarf", "E");
      // A view into the static tables, so it stays valid while the text of the item is written.
      unit = rng_.Pick(trade.units);
      std::string quantity = Quantity(RandomQuantity(rng_, unit));
      out_.Element(d + 1, "Menge", quantity);
      out_.Element(d + 1, "ME", unit);
      // Keeps the first three items with a quantity. The text is moved away, so this has to stay
      // behind the line that writes it to the file.
      if (refs_.size() < 3) refs_.push_back(ItemRef{oz, std::move(quantity)});
    }
    WriteItemText(d + 1, trade, unit);
    if (lead) {
      // Two to four sub-descriptions, numbered from 1. Each draws its own unit and quantity, so
      // those of one item may be measured differently.
      const int subs = rng_.Between(2, 4);
      for (int ub = 1; ub <= subs; ++ub) {
        out_.Begin(d + 1, "UnterBeschr");
        out_.Element(d + 2, "UbNr", std::to_string(ub));
        const std::string& subUnit = rng_.Pick(trade.units);
        out_.Element(d + 2, "Menge", Quantity(RandomQuantity(rng_, subUnit)));
        out_.Element(d + 2, "ME", subUnit);
        out_.Begin(d + 2, "Beschreibung");
        out_.StartLong(d + 3, "Langtext");
        const int lines = rng_.Between(1, 3);
        for (int i = 0; i < lines; ++i) out_.NextLine() += rng_.Pick(trade.lines);
        out_.EndLong();
        out_.Element(d + 3, "Kurztext", rng_.Pick(trade.kurz));
        out_.End(d + 2, "Beschreibung");
        out_.End(d + 1, "UnterBeschr");
      }
    }
    out_.End(d, "Position");
  }

  // An item's Beschreibung: a long text of 10 to 30 lines (opener, trade and general lines,
  // now and then an empty line or a completion, the way of measuring last) and a short text.
  void WriteItemText(int d, const Trade& trade, std::string_view unit) {
    const int lineCount = rng_.Between(10, 30);
    // Which inner lines carry a completion: 0 = none, 1 = bidder, 2 = client.
    kinds_.assign(static_cast<std::size_t>(lineCount), 0);
    // Of the twenty values, 0 to 11 give no bidder completion, 12 to 17 give one and 18 and 19
    // give two: 60, 30 and 10 percent of the items.
    const std::uint32_t r = rng_.Below(20);
    const int bidderCount = r < 12 ? 0 : (r < 18 ? 1 : 2);
    // The range leaves out the opener and the closing line: with ten lines the places are 1 to 8.
    // Both draws may hit the same line, and the client's completion below may replace a bidder's,
    // so an item can end up with fewer than drawn.
    for (int i = 0; i < bidderCount; ++i) kinds_[static_cast<std::size_t>(rng_.Between(1, lineCount - 2))] = 1;
    if (rng_.OneIn(40)) kinds_[static_cast<std::size_t>(rng_.Between(1, lineCount - 2))] = 2;

    out_.Begin(d, "Beschreibung");
    out_.StartLong(d + 1, "Langtext");
    out_.NextLine() += rng_.Pick(trade.openers);
    // One count for both kinds, in the order of the lines: a bidder's completion followed by a
    // client's are numbered B01 and A02.
    int number = 0;
    for (int i = 1; i < lineCount - 1; ++i) {
      std::string& s = out_.NextLine();
      switch (kinds_[static_cast<std::size_t>(i)]) {
        case 1: AppendCompletion(s, 'B', ++number, rng_.Pick(tx_.bidder)); break;
        case 2: AppendCompletion(s, 'A', ++number, rng_.Pick(tx_.client)); break;
        default:
          if (rng_.OneIn(15)) break;  // an empty line, as real texts have them between paragraphs
          // One line in three comes from the trade on average, the others from the general table.
          // Lines are drawn independently, so a text may repeat one.
          s += rng_.Below(3) == 0 ? rng_.Pick(trade.lines) : rng_.Pick(tx_.general);
          break;
      }
    }
    out_.NextLine() += tx_.billing[BillingLine(unit)];
    out_.EndLong();
    out_.Element(d + 1, "Kurztext", rng_.Pick(trade.kurz));
    out_.End(d, "Beschreibung");
  }

  static void AppendCompletion(std::string& s, char letter, int number, const Completion& c) {
    // The brackets belong to the text, so they are written as escapes; a bare "[" would be read as
    // file syntax. A client's completion reads "Farbton: [TA01nach Wahl des AG [RAL 7016]]." once
    // the escapes are resolved.
    s += c.intro;
    s += "&#91;T";
    s += letter;
    AppendDigits(s, static_cast<unsigned>(number), 2);
    s += c.label;
    s += "&#91;";
    s += c.value;
    s += "&#93;";
    s += c.tail;
    s += "&#93;.";
  }

  void WriteNote(int d, const Trade& trade) {
    out_.Begin(d, "Hinweis");
    out_.Begin(d + 1, "Beschreibung");
    out_.StartLong(d + 2, "Langtext");
    // All the trade's notes come first and in order, then 6 to 14 general lines at random. The
    // depth is a parameter because the note stands at 5 in a section and at 3 in an LV without
    // items.
    for (const std::string& line : trade.notes) out_.NextLine() += line;
    const int extra = rng_.Between(6, 14);
    for (int i = 0; i < extra; ++i) out_.NextLine() += rng_.Pick(tx_.general);
    out_.EndLong();
    out_.Element(d + 2, "Kurztext", "Vorbemerkungen " + trade.name);
    out_.End(d + 1, "Beschreibung");
    out_.End(d, "Hinweis");
  }

  void WriteSurcharge(const std::string& oz) {
    constexpr int d = 6;
    out_.Begin(d, "ZuschlPosition");
    out_.Element(d + 1, "OZ", oz);
    out_.Element(d + 1, "ZuschlArt", "Z");
    // Up to three lines, each with the full quantity of its item. Nothing in this method draws
    // random numbers, so a surcharge item does not change the texts that follow it.
    for (const ItemRef& ref : refs_) out_.ArgumentLine(d + 1, "ZuschlTMenge", ref.oz, ref.quantity);
    out_.Begin(d + 1, "Beschreibung");
    out_.StartLong(d + 2, "Langtext");
    for (const std::string& line : tx_.surcharge) out_.NextLine() += line;
    out_.EndLong();
    out_.Element(d + 2, "Kurztext", "Zuschlag Kleinmengen");
    out_.End(d + 1, "Beschreibung");
    out_.End(d, "ZuschlPosition");
  }

  Out out_;
  Rng rng_;
  const Texts& tx_;
  std::vector<ItemRef> refs_;  // the first quantified items of the current title
  // A member rather than a local, so that its memory is reused from item to item instead of being
  // allocated for each.
  std::vector<int> kinds_;
  std::int64_t total_ = 0;
  std::int64_t placed_ = 0;
  std::int64_t surchargesTotal_ = 0;
  std::int64_t surchargesDone_ = 0;
};

}  // namespace

std::string GenerateTender(int positions, unsigned seed) {
  // Out-of-range counts are brought to the nearest limit, not refused: a negative count gives the
  // tender without items.
  positions = std::clamp(positions, 0, kMaxPositions);
  std::string s;
  // About 1.7 kB per item; reserving a little more avoids copying 100+ MB on a late regrowth.
  s.reserve(static_cast<std::size_t>(positions) * 1900u + 16384u);
  // The builder appends to s and is gone at the end of this statement, before s is returned.
  TenderBuilder(s, seed).Build(positions);
  return s;
}

namespace {

// The frame every worst case shares: a header, an award and an LV with one section holding
// `body`.
std::string InOneSection(const std::string& body) {
  // The body must be in file form and end with a line break, since the closing line of the section
  // follows directly. Unlike Out::Trailer, the last line here has no counts.
  return "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n  [VersMon]11[end]\r\n"
         "  [VersJahr]2000[end]\r\n #end[GAEBInfo]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n"
         "  #begin[LV]\r\n   #begin[LVBereich]\r\n    [OZ]01[end]\r\n    [Bez]Teil[end]\r\n" +
         body + "   #end[LVBereich]\r\n  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]\r\n";
}

}  // namespace

std::string GenerateSmallPositions(int positions) {
  positions = std::clamp(positions, 0, kMaxPositions);
  std::string body;
  // An item takes 109 bytes with its nine-digit number, so the body does not grow again while it
  // is filled.
  body.reserve(static_cast<std::size_t>(positions) * 110u);
  char oz[16];
  for (int i = 0; i < positions; ++i) {
    // The section's "01" followed by the index in seven digits, which keeps each number unique:
    // index 42 gives "010000042".
    std::snprintf(oz, sizeof oz, "01%07d", i);
    body += "    #begin[Position]\r\n     [OZ]";
    body += oz;
    body += "[end]\r\n     [Menge]19,858[end]\r\n     [ME]t[end]\r\n    #end[Position]\r\n";
  }
  return InOneSection(body);
}

std::string GenerateRepeatedElement(int lines) {
  // A negative value has to become 0 before the cast below, which would turn it into a huge size.
  lines = std::max(lines, 0);
  std::string body;
  body.reserve(static_cast<std::size_t>(lines) * 19u);
  // Every line names the same element of the one section, which already has a Bez from the frame.
  // The line is 19 bytes long, the size reserved for each.
  for (int i = 0; i < lines; ++i) body += "   [Bez]Teil[end]\r\n";
  return InOneSection(body);
}

bool WriteTenderFile(const std::string& path, int positions, unsigned seed) {
  const std::string text = GenerateTender(positions, seed);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closed in its own statement, so that it also happens after a short write. A false result can
  // leave a cut file behind; CachedTenderPath removes it.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

const std::string& CachedTenderPath(int positions) {
  namespace fs = std::filesystem;
  // Remembers the path for the rest of the process, so the disk is checked once per size.
  // References to map entries stay valid when others are added, so the returned reference can be
  // kept.
  static std::map<int, std::string> paths;
  if (const auto it = paths.find(positions); it != paths.end()) return it->second;
  // The file system calls get an error code and so do not throw when the folder cannot be used.
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec) / "kalvora-bench";
  fs::create_directories(dir, ec);
  // The generator version is part of the name. Raise it whenever the generated text changes, or a
  // file kept from an earlier run will be used in place of the new text.
  const fs::path file =
      dir / ("tender_v" + std::to_string(kGeneratorVersion) + "_" + std::to_string(positions) + ".d83");
  // A file left by an earlier run is used again without looking at its contents; an empty one is
  // generated anew.
  if (!fs::exists(file, ec) || fs::file_size(file, ec) == 0) {
    // Written beside and renamed, so that an interrupted run never leaves a cut file behind
    // that the next run would take for a complete one.
    fs::path part = file;
    // The part file lies in the same folder, so the rename stays within one file system and does
    // not have to copy.
    part += ".part";
    if (WriteTenderFile(part.string(), positions))
      fs::rename(part, file, ec);
    else
      fs::remove(part, ec);
  }
  // The path is stored and returned even when writing failed; callers notice when they cannot read
  // the file.
  return paths.emplace(positions, file.string()).first->second;
}

std::size_t FileSizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // An unreadable or missing file counts as 0 bytes. The code must be checked, because file_size
  // reports an error with the largest value of its type.
  return ec ? 0 : static_cast<std::size_t>(size);
}

}  // namespace kalvora::bench
