// SPDX-License-Identifier: GPL-3.0-or-later
// Texts 29000 to 29499: the GAEB DA XML import and export.
#include "resources/Strings.h"

namespace kalvora::resources {

// Gives the German message texts of the GAEB DA XML import and export, each under a fixed number,
// with %s where a value goes. The order of the %s in a text is a contract with whoever fills it:
// 29044 takes the ID first and the line second. 29020 to 29032 are clauses with a small first
// letter and no full stop, worded to stand in the %s of 29002. Numbers have gaps, so a row's index
// is not its number minus 29000: 29020 is at index 16. Neighbouring literals join into one text,
// so the blank ending the first piece must stay.
extern const StringEntry kXmlStrings[] = {
    {29000, "GAEB DA XML Import"},
    {29001, "Beim Einlesen der GAEB DA XML Datei wurde Folgendes festgestellt:"},
    {29002, "Die Datei ist kein wohlgeformtes XML: %s. Es wurde nichts übernommen."},
    {29003, "Die Datei ist keine GAEB DA XML Datei: ihr Wurzelelement heißt \"%s\". Es wurde nichts übernommen."},
    {29004,
     "Der Namensraum \"%s\" gehört zu keiner GAEB DA XML Version von 3.0 bis 3.3; die Datei wird wie "
     "Version %s gelesen."},
    {29005, "Die Datenaustauschphase %s passt nicht zum Namensraum \"%s\"."},
    {29006, "Die Version %s in GAEBInfo passt nicht zum Namensraum \"%s\"."},
    {29007, "Das Element \"%s\" ist in GAEB DA XML nicht bekannt; es wird unverändert aufbewahrt."},
    {29008,
     "Der Text %s enthält Zeichen, die Windows-1252 nicht kennt; sie werden ersetzt angezeigt (\"?\"), "
     "der Originaltext bleibt für die Angebotsabgabe erhalten."},
    {29009, "Die Datei enthält eine DOCTYPE-Deklaration; ihre Entitäten werden weder aufgelöst noch nachgeladen."},
    {29010, "Die Elemente unter \"%s\" sind zu tief verschachtelt; der tiefere Teil wird nicht übernommen."},
    {29011, "Der Text %s ist länger als %s Bytes; der Rest wird nicht übernommen."},
    {29012, "Das Bild oder die Anlage \"%s\" im Text %s wird nicht übernommen."},
    {29013, "Der Verweis \"%s\" nennt kein Element der Datei."},
    {29014,
     "Die OZ-Maske (BoQBkdn) steht in einer Form, die kein GAEB DA XML Schema kennt; sie wird trotzdem "
     "gelesen."},
    {29015, "Die GAEB DA XML Version %s wird nicht unterstützt; die Datei wird wie Version 3.3 gelesen."},
    {29020, "die Datei konnte nicht gelesen werden"},
    {29021, "der Speicher reicht nicht aus"},
    {29022, "ein Element ist fehlerhaft geschrieben"},
    {29023, "eine Verarbeitungsanweisung ist fehlerhaft"},
    {29024, "ein Kommentar ist fehlerhaft"},
    {29025, "ein CDATA-Abschnitt ist fehlerhaft"},
    {29026, "die DOCTYPE-Deklaration ist fehlerhaft"},
    {29027, "ein Text enthält ein unzulässiges Zeichen"},
    {29028, "ein Attribut ist fehlerhaft"},
    {29029, "ein schließendes Element ist fehlerhaft"},
    {29030, "ein Element wird mit einem anderen Namen geschlossen, als es geöffnet wurde"},
    {29031, "die Datei enthält kein Element"},
    {29032, "sie endet mitten in einem Element"},
    {29040,
     "Das LV ist hier tiefer als %s Ebenen verschachtelt; %s Bereiche und %s Positionen darunter werden nicht "
     "übernommen."},
    {29041,
     "Die Daten %s (%s Bytes) übersteigen die Grenze von %s Bytes für unbekannte Daten; sie werden nicht "
     "aufbewahrt."},
    {29042, "Der Teil der Ordnungszahl wird auf \"%s\" gekürzt: GAEB DA XML lässt nicht mehr als %s Zeichen zu."},
    {29043, "Die ID hat %s Zeichen, mehr als %s; sie wird nicht übernommen, die X84 erhält eine neue."},
    {29044,
     "Die ID \"%s\" kommt mehrfach vor (zuerst in Zeile %s); Verweise auf sie gelten dem ersten Element, "
     "die X84 gibt diesem hier eine neue."},
    {29045, "Die Ordnungszahl %s kommt mehrfach vor (zuerst in Zeile %s)."},
    {29046, "Die Datei ist %s (Datenaustauschphase %s, GAEB DA XML %s), keine Angebotsaufforderung."},
    {29047,
     "Die Datei ist %s (Datenaustauschphase %s, GAEB DA XML %s): ein Angebot ohne die Mengen, Einheiten und Texte "
     "der Ausschreibung. Es wird mit seinen Preisen als Ausschreibung geöffnet; ein neues Angebot gibt dieselben "
     "Preise wieder ab."},
    {29048, "Der Wert \"%s\" für %s ist keine Dezimalzahl; er wird nicht übernommen."},
    {29049, "Die Position %s nennt keine Menge; ihr Gesamtbetrag ist 0,00, welchen Einheitspreis sie auch erhält."},
    {29052,
     "%s: Die Summen der Datei zählen den Gesamtbetrag dieser Position nicht mit; sie wird als Bedarfsposition "
     "ohne Gesamtbetrag übernommen."},
    {29053,
     "%s: Die Summen der Datei zählen diesen Bereich nicht mit; er wird als nicht beauftragter "
     "Alternativbereich übernommen."},
    {29060, "%s: %s %s hat mehr als %s Stellen; das X84-Schema lässt das nicht zu."},
    {29061,
     "Die X84 \"%s\" wurde nicht geschrieben: ein empfangendes Programm würde sie nach dem Schema "
     "zurückweisen."},
    {29062, "Die X84 \"%s\" wurde geschrieben, obwohl das Schema sie zurückweist:"},
    {29050, "%s: Die Datei gibt %s mit %s an, aus ihren Preisen ergibt sich %s; der Betrag der Datei bleibt stehen."},
    {29051,
     "Die Datei nennt keine Mengen: die Menge von %s Positionen ergibt sich aus Einheitspreis, Nachlass und "
     "Gesamtbetrag."},
};
// Holds the number of rows, worked out by the compiler: the bytes of the whole table divided by
// the bytes of one row. A row added or removed above thus changes the count without an edit here.
// The division has to stand below the table in the file that defines it, because a declaration
// without a bound elsewhere has no size for sizeof to take. Both definitions carry extern since a
// const at namespace scope, unless declared extern earlier, is private to its file and users of
// the table could not link to it.
extern const int kXmlStringCount = sizeof(kXmlStrings) / sizeof(kXmlStrings[0]);

}  // namespace kalvora::resources
