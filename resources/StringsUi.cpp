// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the desktop program: title, status-bar prompts and tool tips of the commands
// (prompt before "\n", tool tip after it), tree label abbreviations and the shell's messages.
#include "resources/Strings.h"

namespace kalvora::resources {

// Supplies the desktop program's tree labels, command texts and shell messages as rows for the
// string table. A command's row carries two texts in one string, so the code that shows it has to
// split it at the line feed: 32780 gives the prompt "Druck das aktuelle Dokument" and the tool tip
// "Druck". Some rows, such as 32778 and 57616, have no line feed and therefore no tool tip. Blanks
// at the edge of a text count: 26007 ends with one and 26400 and 26401 begin with one, to keep
// them apart from the text they are joined to. In 26402 the user comes before the computer, in
// 26410 the document before the time.
extern const StringEntry kUiStrings[] = {
    // Tree labels.
    {21567, "W"},
    {21568, "G"},
    {21569, "Entf"},
    {21570, "L"},
    {21571, "Z"},
    {21572, "Bm"},
    {21573, "Bo"},
    {21574, "TB"},

    // The program's own commands.
    {32774, "Öffnet das Internet.\nInternet"},
    {32775, "Legt die Internetadresse und das Programm des Befehls Internet fest\nInternet-Optionen"},
    {32777, "Zeigt das LV mit Kopf- und Fusszeilen\nVorschau"},
    {32778, "Liest eine GAEB2000 Angebotsaufforderung ein"},
    {32779, "Schreib die GAEB2000 Datei zur Angebotsabgabe"},
    {32780, "Druck das aktuelle Dokument\nDruck"},
    {32784, "Ergänzt die Bietertexte des Langtexts\nTextergänzung"},
    {32788, "Gehe zur nächsten Position\nNächste Position"},
    {32789, "Gehe zur vorherigen Position\nVorherige Position"},
    {32790, "Gehe zur nächsten Gruppenstufe\nNächste Gruppenstufe"},
    {32791, "Gehe zur vorherigen Gruppenstufe\nVorherige Gruppenstufe"},
    {32792, "Gehe zum nächsten leeren EP\nNächster leerer EP"},
    {32793, "Gehe zum vorherigen leeren EP\nVorheriger leerer EP"},
    {32804, "Zeigt das gewählte Element in seinem Formular\nEinzelansicht"},
    {32805, "Zeigt das LV als Tabelle\nTabellenansicht"},

    // The standard commands of a document program.
    {57344, "Kalvora"},
    {57600, "Erstellt ein neues Dokument\nNeu"},
    {57601, "Öffnet ein bestehendes Dokument\nÖffnen"},
    {57603, "Speichert das aktive Dokument\nSpeichern"},
    {57604, "Speichert das aktive Dokument unter einem neuen Namen\nSpeichern unter"},
    {57612, "Sendet das aktive Dokument als Anlage einer Nachricht\nNachricht senden"},
    {57616, "Öffnet dieses Dokument"},
    {57617, "Öffnet dieses Dokument"},
    {57618, "Öffnet dieses Dokument"},
    {57619, "Öffnet dieses Dokument"},
    {57634, "Kopiert die Markierung in die Zwischenablage\nKopieren"},
    {57635, "Entfernt die Markierung und kopiert sie in die Zwischenablage\nAusschneiden"},
    {57637, "Fügt den Inhalt der Zwischenablage ein\nEinfügen"},
    {57643, "Macht die letzte Aktion rückgängig\nRückgängig"},
    {57644, "Stellt die zuletzt rückgängig gemachte Aktion wieder her\nWiederherstellen"},
    {57664, "Zeigt Programminformationen, Versionsnummer und Copyright an\nInfo"},
    {57665, "Beendet die Anwendung; fragt, ob Dokumente gespeichert werden sollen\nBeenden"},
    {57667, "Zeigt die Hilfethemen an\nHilfethemen"},
    {57669, "Zeigt die Hilfe zu Schaltflächen, Menüs und Fenstern an\nHilfe"},
    {59392, "Blendet die Symbolleiste ein oder aus\nSymbolleiste ein/aus"},
    {59393, "Blendet die Statusleiste ein oder aus\nStatusleiste ein/aus"},

    // Messages and captions of the shell.
    {26000, "Die Hilfe konnte nicht aufgerufen werden."},
    {26001, "Änderungen an %s speichern?"},
    {26002, "Das Nachrichtenprogramm konnte nicht gestartet werden."},
    {26003, "Dateityp Kalvora (*.kvr)|*.kvr|Alle Dateien (*.*)|*.*||"},
    {26004, "Öffnen"},
    {26005, "Speichern unter"},
    {26006, "Bereit"},
    {26030, "Angebot gespeichert: %s"},
    {26031, "PDF gespeichert: %s"},
    {26032, "Arbeitsdatei gespeichert: %s"},
    {26007, "Version "},
    {26008, "Info über XQT Kalvora"},
    {26009, "Optionen"},
    {26020, "Ausführungsnummer:"},
    {26021, "Ausführungsbezeichnung:"},
    {26022, "Kurztext:"},
    {26023, "Langtext:"},
    {26400, " [schreibgeschützt]"},
    {26401, " [wiederhergestellt]"},
    {26402, "Schreibgeschützt: die Datei wird von %s auf dem Rechner %s bearbeitet."},
    {26403, "Sie wird schreibgeschützt geöffnet. Ihre Änderungen können sie unter einem anderen Namen speichern."},
    {26404, "Kopie speichern unter..."},
    {26405, "Schreibgeschützt öffnen"},
    {26406, "Die Datei \"%s\" wurde seit dem Öffnen oder dem letzten Speichern von einem anderen Programm geändert.\n\n"
            "Überschreiben ersetzt diese Fassung durch ihr Angebot."},
    {26407, "Überschreiben"},
    {26408, "Unter anderem Namen speichern..."},
    {26410, "Kalvora wurde beendet, ohne die Arbeit an %s zu speichern (zuletzt gesichert am %s).\n\n"
            "Soll sie wiederhergestellt werden?"},
    {26411, "Wiederherstellen"},
    {26412, "Verwerfen"},
    {26413, "Später"},
};
// This is a number of rows, not a range of numbers: the numbers have gaps and are not sorted,
// 26030 for instance standing before 26007. Removing a row shifts no other text, but the compiler
// does not notice that its number is still in use; LoadString then returns an empty string or the
// caller's fallback. The rows of the LV table, the report, the XML part and the forms are stored
// after these, so a number repeated there would replace the text given here. The command 32808 has
// its prompt among the rows of the LV table, so that number is taken although it is missing here.
extern const int kUiStringCount = sizeof(kUiStrings) / sizeof(kUiStrings[0]);

}  // namespace kalvora::resources
