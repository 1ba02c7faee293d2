// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the bid document: import, working file, D84 export and check, import log.
#include "resources/Strings.h"

namespace kalvora::resources {

// Pairs numbers with German UTF-8 texts, which the string table converts to Windows-1252 and
// copies into its map when a text is first asked for. Texts are found by number, so the order of
// rows is free, but a number used twice silently keeps the text stored last. Placeholders are part
// of a text's contract with its caller: their order and types must stay when the wording changes.
// In 21560 they are date and time fields in the manner of strftime, so %d is the day there, while
// in 21561 it is an integer. File filters are pairs of description and pattern separated by "|"
// and closed by "||".
extern const StringEntry kDocumentStrings[] = {
    {21525, "unbekannt"},
    {21557, "GAEB 2000 Import"},
    {21558, "Die eingelesene Datei enthält folgende Abweichungen von GAEB 2000 V 1.1:"},
    {21559, "Importprotokoll der Datei %s "},
    {21560, "am %d.%m.%Y um %H:%M"},
    {21561, "Zeile %d, Spalte %d: "},
    {21562, "GAEB 90 Import"},
    {21563, "Die eingelesene Datei enthält folgende Abweichungen von GAEB 90:"},
    {21565, "Text (*.log)|*.log|Alle Dateien (*.*)|*.*||"},
    {23000, "Die Datei \"%s\" ist keine Kalvora-Datei.\n\nBitte importieren sie eine GAEB Datei.\n"},
    {23001, "Die Datei \"%s\" konnte nicht gespeichert werden.\nBitte entfernen sie den Schreibschutz.\n"},
    {23002, "Die Datei konnte nicht als GAEB2000 gelesen werden. Es wird nun GAEB90 versucht."},
    {23003, "Die Datei konnte nicht als GAEB90 gelesen werden. Es wird nun GAEB2000 versucht."},
    {23004, "Die Datei enthält keine Vergabe Informationen. Der Import wird abgebrochen."},
    {23005, "Die Position (%s) enthält einen EP. Der GB der Position wurde neu berechnet."},
    {23006, "Die Zuschlagsposition (%s) enthält einen Zuschlag. Der GB der Position wurde neu berechnet."},
    {23007,
     "Die Datei \"%s\" konnte nicht geschrieben werden.\n\nBitte entfernen sie den Schreibschutz und wiederholen sie "
     "den Export."},
    {23008, "Import GAEB D83"},
    {23009,
     "GAEB2000 Angebotsaufforderungen (*.d83 *.p83)|*.d83;*.p83;*.D83;*.P83|GAEB90 Angebotsaufforderungen "
     "(*.d83)|*.d83;*.D83|GAEB DA XML (*.x83 *.X83)|*.x83;*.X83|Alle Dateien (*.*)|*.*||"},
    {23010, "Export GAEB D84"},
    {23011,
     "GAEB2000 Angebotsabgabe, Tavelo 8.1 (*.d84)|*.d84|GAEB2000 Angebotsabgabe (*.p84)|*.p84|GAEB90 Angebotsabgabe "
     "(*.d84)|*.d84|GAEB DA XML Angebotsabgabe X84 (*.x84)|*.x84|Alle Dateien (*.*)|*.*||"},
    {23012, "Lesen der Datei"},
    {23013, "Schreiben der Datei"},
    {23014, "Warnung"},
    {23015, "Fehler"},
    {23016, "D84 Überprüfung"},
    {23017, "D84 Fehler:"},
    {23018, "Es ist keine Vergabe vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n"},
    {23019, "Vergabeinformationen fehlen.\r\n"},
    {23020, "Die Währungsangabe in den Vergabeinformationen fehlt.\r\n"},
    {23021, "Autragnehmer 'Name1' fehlt.\r\n"},
    {23022, "Autragnehmer 'PLZ' fehlt.\r\n"},
    {23023, "Auftragnehmerinformationen fehlen.\r\n"},
    {23024, "Es ist keine LV vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n"},
    {23025, "In der Position OZ=\"%s\" fehlt der EP.\r\n"},
    {23026, "In der Unterbeschreibung OZ=\"%s\" UbNr \"%d\" fehlt die Menge.\r\n"},
    {23027, "In der Zuschlagsposition OZ=\"%s\" fehlt der Zuschlag.\r\n"},
    {23030, "Unbenannt"},
    {23031, "Die Datei \"%s\" konnte nicht geöffnet werden."},
    {23032, "Kalvora"},
    {23040, "Die Eingabe ergibt keine gültige Zahl."},
    {23041, "Für die Zeiteinheit ist nur 'Stunden', 'Minuten' oder '' erlaubt."},
    {29550, "Die Datei \"%s\" ist die Arbeitsdatei des Angebots und wird durch den Export nicht überschrieben.\n\nBitte wählen sie einen anderen Dateinamen."},
    {29560, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar."},
    {29561, "Der zugewiesene Plattenplatz (Quota) ist überschritten."},
    {29562, "Die Datei ist zu groß."},
    {29563, "Keine Berechtigung."},
    {29564, "Die Operation ist nicht erlaubt."},
    {29565, "Das Dateisystem ist nur lesbar."},
    {29566, "Die Datei oder der Ordner ist nicht vorhanden."},
    {29567, "Ein Teil des Pfades ist kein Ordner."},
    {29568, "Das Ziel ist ein Ordner."},
    {29569, "Ein- oder Ausgabefehler."},
    {29570, "Der Dateiname ist zu lang."},
    {29571, "Zu viele Ebenen symbolischer Verknüpfungen."},
    {29572, "Systemfehler %d (%s)."},
};
// The count has to be computed here: Strings.cpp declares the array without a size and so cannot
// apply sizeof to it. Dividing the size of the array by that of one row lets the count follow when
// rows are added or removed. Both definitions need the word extern, because a const at namespace
// scope is otherwise local to its source file and the declarations in Strings.cpp would find
// nothing to link to. Texts 23040 and 23041 have the same wording as 27052 and 27053 of the forms,
// so a change to one pair usually concerns the other.
extern const int kDocumentStringCount = sizeof(kDocumentStrings) / sizeof(kDocumentStrings[0]);

}  // namespace kalvora::resources
