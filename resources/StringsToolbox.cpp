// Texts 25000 to 25034: the toolbox's message texts 1 to 35 as the application installs them
// (text n from number 25000 + n - 1); texts 29500 to 29503: its messages 38 to 41 (text n
// from number 29500 + n - 38).
#include "resources/Strings.h"

namespace kalvora::resources {

// Lists the toolbox's message texts under their numbers in the string table. LoadString answers
// these numbers from DefaultMessageTexts(), so a wording changed here alone does not change its
// result. The block from 29500 keeps clear of 25035, where text 36 would fall and a GAEB 90 export
// message stands. Some rows are parts of others: 25017 has no full stop because it can fill the
// last %s of 25018, as in "PrjInfo: Fehler in der Struktur Kommunikation, Anzahl der Argumente
// stimmt nicht (ist=1).", and 25031 and 25032 fit the end of the reason in 25028 and 25029.
extern const StringEntry kToolboxStrings[] = {
    {25000, "Die Zeile ist zur kurz."},
    {25001, "%s: Objekt %s unbekannt."},
    {25002, "Die Datei ist nicht in Ordnung."},
    {25003, "Objekt %s ist bereits definiert."},
    {25004, "Objekt %s unbekannt."},
    {25005, "Objekt %s ist bereits das oberste Objekt."},
    {25006, "Objekt %s ist ungleich %s."},
    {25007, "%s: Fehler im Element %s."},
    {25008, "Element %s bereits definiert im Objekt %s, Argumente: %s."},
    {25009, "Unbekanntes Element %s im Objekt %s, Argumente: %s."},
    {25010, "Der Dateiname ist falsch."},
    {25011, "Wahrscheinlich ist die Datei %s eine GAEB 90 Datei."},
    {25012, "Wahrscheinlich ist die Datei %s keine GAEB2000 Datei."},
    {25013, "Die Datei %s konnte nicht geöffnet werden."},
    {25014, "Das oberste Objekt ist leer und wird durch %s ersetzt."},
    {25015, "Das oberste Objekt kann zur Zeit nicht durch %s ersetzt werden."},
    {25016, "Element %s hat kein [end]."},
    {25017, "Anzahl der Argumente stimmt nicht (ist=%d)"},
    {25018, "%s: Fehler in der Struktur %s, %s."},
    {25019, "Das Fehlerobjekt liegt zu tief."},
    {25020, "Die Anzahl der Zeichen im Element %s.%s ist grösser als %s."},
    {25021, "Im Element %s.%s muss ein Wert vorhanden sein."},
    {25022, "Im Element %s.%s sind Sonderzeichen vorhanden."},
    {25023, "Die Anzahl der Nachkommastellen (%s>%s) ist zu Gross im Element %s.%s."},
    {25024, "Im Element %s.%s ist die ungültige Zahl %s vorhanden."},
    {25025, "Das Objekt %s.%s fehlt."},
    {25026, "Eines der folgenden Objekte fehlt im Objekt %s. (%s)"},
    {25027, "Eines der folgenden Elemente fehlt im Objekt %s. (%s)"},
    {25028, "Das Element %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {25029, "Das Objekt %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {25030, "Es darf nur eines der Objekte (%s) in %s existieren."},
    {25031, "leer ist"},
    {25032, "=J ist"},
    {25033, "Die Datei konnte nicht geschrieben werden."},
    {25034, "Die Datei konnte nicht geöffnet werden."},
    {29500, "Die Datei enthält ein Nullzeichen. Der Rest der Datei wurde nicht gelesen."},
    {29501, "Die Datei %s ist keine gewöhnliche Datei und wird nicht gelesen."},
    {29502, "Die Datei %s ist größer als 2 GB und wird nicht gelesen."},
    {29503, "Für die Datei %s reicht der Arbeitsspeicher nicht."},
};
// The word extern matters even on a definition: a const at namespace scope is otherwise visible in
// its own source only, and a declaration in another source would find nothing to link to.
extern const int kToolboxStringCount = sizeof(kToolboxStrings) / sizeof(kToolboxStrings[0]);

}  // namespace kalvora::resources
