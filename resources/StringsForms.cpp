// Texts of the price and totals forms, the general-data pages and the completion dialog:
// kind texts, previews, messages, award kinds and the labels of the client address.
#include "resources/Strings.h"

namespace kalvora::resources {

extern const StringEntry kFormsStrings[] = {
    // Kind texts of positions, surcharge positions and sections.
    {27000, "Normalposition"},
    {27001, "Bedarfsposition ohne GB"},
    {27002, "Bedarfsposition mit GB"},
    {27003, "Grundausführung"},
    {27004, "Wahlausführung zu Grundausführung"},
    {27005, "Beauftragt"},
    {27006, "Zurückgestellt"},
    {27007, "Position entfällt"},
    {27008, "Stundenlohnarbeiten"},
    {27009, "Schwerpunktposition"},
    {27010, "zu bezuschlagen"},
    {27011, "EP - Aufgliederung:"},
    {27012, "Nachtragsnummer"},
    {27013, "Nachtragsstatus"},
    {27014, "erkannt"},
    {27015, "angemeldet"},
    {27016, "angeboten"},
    {27017, "zurückgezogen"},
    {27018, "abgelehnt"},
    {27019, "Widerspruch zur Ablehnung"},
    {27020, "sachlich anerkannt"},
    {27021, "genehmigt"},
    {27022, "??"},
    {27023, "Bezugsbeschreibung"},
    {27024, "Wiederholungsbeschreibung zu"},
    {27025, "Ausführung gemäß Ausführungsbeschreibung"},
    {27026, "BezugsOZ"},
    {27027, "Leitbeschreibung"},
    {27028, "freie Menge"},
    {27029, "Zuordnung"},
    {27030, "Teilmenge"},
    {27031, "Teilmengenzuordnung"},
    {27032, "Teilmengen"},
    {27034, "Normalbereich"},
    {27035, "Bereich entfällt"},
    {27036, "zu bezuschlagende Positionen"},
    {27037, "alle Pos. bis Gruppenanfang"},
    {27038, "Teilmengen best. Positionen"},

    // Previews and entry messages.
    {27050, "Nur Einh.-Preis"},
    {27051, "Nur Einh.-Preise"},
    {27052, "Die Eingabe ergibt keine gültige Zahl."},
    {27053, "Für die Zeiteinheit ist nur 'Stunden', 'Minuten' oder '' erlaubt."},
    {27054, "Stunden"},
    {27055, "Minuten"},
    {27056, "Stunden/Einh."},
    {27057, "Minuten/Einh."},

    // Award kinds and the client address.
    {27100, "Nicht angegeben"},
    {27101, "Offenes Verfahren"},
    {27102, "Nichtoffenes Verfahren"},
    {27103, "Verhandlungsverfahren"},
    {27104, "Öffentliche Ausschreibung"},
    {27105, "Beschränke Ausschreibung"},
    {27106, "Freihändige Vergabe"},
    {27107, "Intern. NATO - Ausschreibung"},
    {27110, "Name1"},
    {27111, "Name2"},
    {27112, "Name3"},
    {27113, "Name4"},
    {27114, "Strasse"},
    {27115, "PLZ"},
    {27116, "Ort"},
    {27117, "Land"},
    {27118, "Ansprechpartner"},
    {27119, "Telefon"},
    {27120, "Fax"},
    {27121, "Email"},
    {27122, "UStIdent"},
    {27123, "Bankbezeichnung"},
    {27124, "Bankleitzahl"},
    {27125, "Kontonummer"},

    // The bidder text completion dialog.
    {21728, "von %d"},
    {27150, "Hier ist keine Bietertextergängzung vorhanden."},

    // The default VAT rate.
    {27300, "Umsatzsteuer-Vorgabe"},
    {27301, "Umsatzsteuer für Angebote, deren LV keinen Satz nennt:"},
};
extern const int kFormsStringCount = sizeof(kFormsStrings) / sizeof(kFormsStrings[0]);

}  // namespace kalvora::resources
