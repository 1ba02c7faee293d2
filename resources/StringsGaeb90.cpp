// SPDX-License-Identifier: GPL-3.0-or-later
// Texts 24000 to 24014 (messages of the GAEB 90 import) and 25035 to 25038 (messages of the
// GAEB 90 export).
#include "resources/Strings.h"

namespace kalvora::resources {

// Holds the messages of the GAEB 90 import and export as rows for the string table. They are
// stored right after the toolbox's texts, whose last one, k = 35, gets 25000 + 35 - 1 = 25034; a
// row here numbered 25034 or lower, down to 25000, would replace a toolbox text. In 24006 the
// second %s stands directly before "nicht", so its argument must bring its own trailing blank; an
// empty one gives the wording of 24007.
extern const StringEntry kGaeb90Strings[] = {
    {24000, "Satznummer stimmt nicht. Zeile %d"},
    {24001, "Satznummer 00 wurde nicht gefunden."},
    {24002, "Satznummer 00 wurde auch nach 100 Zeilen nicht gefunden."},
    {24003, "Die Verarbeitung wird abgebrochen."},
    {24004, "ZA %s nicht definiert in Zeile %ld."},
    {24005, "Weitere Meldungen dieser ZA %s erfolgen nicht."},
    {24006, "ZA %s %snicht übernommen in Zeile %ld."},
    {24007, "ZA %s nicht übernommen in Zeile %ld."},
    {24008, "Die GAEB90 Datenaustauschphase %d wird nicht vollständig unterstützt."},
    {24009, "Der Importfilter ist für D83 ausgelegt."},
    {24010, "Es wird nun versucht die Datei als D83 zu lesen."},
    {24011, "Zeile %d, 00 Datenaustauschphase unbekannt."},
    {24012, "Zeile %d, 00 Ausgabejahr %s wird nicht unterstützt."},
    {24013,
     "ZA %s nicht definiert in Zeile %ld. Laut GAEB 90 ist die ZA 70 - 89 zur freien Verfügung "
     "zwischen zwei Anwendern, die ihre Schnittstellen entsprechend programmiert haben."},
    {24014,
     "Die Datei endet vorzeitig nach Zeile %s: der Schlusssatz 99 fehlt. Vermutlich fehlt ihr Rest "
     "(ein abgebrochenes Herunterladen, ein unvollständiges Kopieren)."},
    {25035, "GAEB90: Das Objekt Vergabe fehlt."},
    {25036, "GAEB90: Die Verarbeitung wird abgebrochen."},
    {25037, "GAEB90: Datenaustauschphase DA%d wird nicht unterstützt."},
    {25038,
     "GAEB90: Das LV braucht %s Sätze, eine GAEB 90 Datei fasst höchstens 999999 (die Satznummer hat sechs "
     "Stellen). Die Verarbeitung wird abgebrochen; als GAEB DA 2000 oder GAEB DA XML lässt sich das LV "
     "exportieren."},
};
// Array and count are constants fixed before any code runs, so a text asked for while other
// globals are still being constructed finds these rows complete.
extern const int kGaeb90StringCount = sizeof(kGaeb90Strings) / sizeof(kGaeb90Strings[0]);

}  // namespace kalvora::resources
