// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the LV table: column headers, the kind texts of its rows, and the column dialog.
#include "resources/Strings.h"

namespace kalvora::resources {

extern const StringEntry kTableStrings[] = {
    // Column headers.
    {21658, "Typ"},
    {21659, "Positionsart"},
    {21660, "G/W"},
    {21661, "ZZG"},
    {21662, "ZZA"},
    {21663, "OZ"},
    {21664, "Kurztext"},
    {21665, "Menge"},
    {21666, "VA-Menge"},
    {21667, "ME"},
    {21668, "EP-Aufgl."},
    {21669, "EP-Anteil 1"},
    {21670, "EP-Anteil 2"},
    {21671, "EP-Anteil 3"},
    {21672, "EP-Anteil 4"},
    {21673, "EP-Anteil 5"},
    {21674, "EP-Anteil 6"},
    {21675, "Einheitspreis"},
    {21676, "EP von"},
    {21677, "EP bis"},
    {21678, "Gesamtbetrag"},
    {21679, "Nachlass %"},
    {21680, "Nachlass abs."},
    {21681, "GB nach Nachlass"},
    {21682, "Stl-Nr."},
    {21683, "Tlk-Nr."},
    {21684, "Entfällt"},
    {21685, "Gesperrt"},
    {21686, "zu bezuschl."},
    {21687, "Leitbeschreibung"},
    {21688, "Stunden"},
    {21703, "Stunden/Einh."},
    {21739, "Minuten/Einh."},
    {21740, "Minuten"},

    // The column dialog.
    {21699, "Ja"},
    {21724, "Spalte"},
    {21725, "Reihenfolge"},
    {21726, "Sichtbar"},
    {21727, "Nein"},
    {27500, "Anzeigeeigenschaften der Tabellenspalten"},
    {27501, "Standard"},
    {27502, "OK"},
    {27503, "Abbrechen"},
    {27504, "Einfügen"},

    // The command of the column dialog: status-bar prompt and tool tip.
    {32808, "Wählt die Spalten der Tabelle, ihre Reihenfolge und Sichtbarkeit\nTabellenspalten"},

    // Kind texts of the rows.
    {27510, "L.-Beschr."},
    {27511, "Z.-Pos."},
    {27512, "U.-Beschr.(%d)"},
    {27513, "Hinweis"},
    {27514, "A.-Beschr.(%d)"},
    {27515, "Text"},
    {27516, "Auf:"},
    {27517, "%"},

    // Keys, walks and pastes of the table, in the status bar or a message box.
    {27520, "Diese Zelle nimmt keine Eingabe an."},
    {27521, "Ende erreicht – weiter mit dem ersten leeren Preis."},
    {27522, "Anfang erreicht – weiter mit dem letzten leeren Preis."},
    {27523, "Kein leerer Preis mehr: jede Position hat einen Einheitspreis, jede Zuschlagsposition einen Zuschlag."},
    {27524, "%s Werte eingefügt, bis OZ %s."},
    {27525,
     "Ab der aktuellen Zeile nehmen nur %s Zeilen Werte an, die Zwischenablage hält %s. Es wurde nichts eingefügt."},
    {27526,
     "Der Wert \"%s\" träfe in der Zeile OZ %s eine Zelle, die keine Eingabe annimmt. Es wurde nichts eingefügt."},
};
extern const int kTableStringCount = sizeof(kTableStrings) / sizeof(kTableStrings[0]);

}  // namespace kalvora::resources
