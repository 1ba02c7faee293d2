// SPDX-License-Identifier: GPL-3.0-or-later
// Messages: what the toolbox finds wrong with a file or a tree, as numbered German texts
// with a severity, a code and a source position.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "toolbox/Charset.h"

namespace kalvora {

class GaebNode;
class GaebObject;
class GaebTree;

enum Severity : int {
  kError = 1,
  kWarning = 2,
  kSuppressed = 3,  // kept in the lists, never shown in the log
  kNote = 4,        // rule hints
};

struct MessageRecord {
  int severity = 0;
  int code = 0;
  int line = 0;    // 1-based, 0 = no position
  int column = 0;  // 1-based, 0 = no position
  std::string name;
  std::string text;
  GaebObject* object = nullptr;  // the parent of the node concerned (observing)
  GaebNode* node = nullptr;      // the node concerned, null for the file as a whole (observing)
};

struct SeverityOverride {
  int severity;
  int code;
  int objectTypeId;
  int elementId;
};

// What a message reports; callers and severity overrides key on these.
enum MessageCode : int {
  kCodeNotGaeb2000 = 10,     // nothing of GAEB DA 2000 was read
  kCodeUnknownObject = 11,   // "#begin" with a name the factory does not know
  kCodeBrokenBlock = 12,     // broken block, object already there, second top object
  kCodeObjectNotTaken = 13,  // a block the enclosing object does not take
  kCodeEndNameDiffers = 14,  // "#end" name differs from the "#begin" name
  kCodeElementLine = 15,     // faulty element line, line not taken, wrong argument count
  kCodeFileName = 16,        // no path, file not openable
  kCodeGaeb90 = 17,          // the file is GAEB 90
  kCodeWriteFile = 18,       // file not writable or not openable
  kCodeTooLong = 100,        // text longer than allowed, number longer than its digits
  kCodeValueMissing = 101,   // mandatory value missing
  kCodeTooManyDecimals = 102,
  kCodeObjectMissing = 103,     // mandatory object, or every object of a group, missing
  kCodeExclusiveObjects = 104,  // more than one of mutually exclusive objects
  kCodeElementsMissing = 105,   // every element of a group missing
  kCodeTopObject = 106,         // a private first block replaces, or cannot replace, the top object
  kCodeLineTooShort = 107,      // continuation line ends left of the value column
  kCodeLineBreak = 109,         // line break inside a single-line value
  kCodeInvalidNumber = 110,
  kCodeCompletion = 111,         // a bidder text completion that is not closed
  kCodeOzCharacters = 112,       // OZ with other characters than digits, letters and blanks
  kCodeTab = 113,                // tab character in the file
  kCodeUnknownValue = 114,       // value not among the allowed values
  kCodeElementNotAllowed = 500,  // rule hint: element not allowed because another is empty or "J"
  kCodeObjectNotAllowed = 501,   // rule hint: child object not allowed because an element is empty or "J"
};

// The slots of the message table: the texts, with "%s" and "%d" placeholders, that the
// toolbox fills into its messages (and the two reasons filled into others).
enum MessageSlot : int {
  kMsgEmpty = 0,
  kMsgLineTooShort = 1,           // "Die Zeile ist zur kurz."
  kMsgUnknownObjectIn = 2,        // "%s: Objekt %s unbekannt."
  kMsgFileBroken = 3,             // "Die Datei ist nicht in Ordnung."
  kMsgObjectAlreadyDefined = 4,   // "Objekt %s ist bereits definiert."
  kMsgUnknownObject = 5,          // "Objekt %s unbekannt."
  kMsgAlreadyTopObject = 6,       // "Objekt %s ist bereits das oberste Objekt."
  kMsgEndNameDiffers = 7,         // "Objekt %s ist ungleich %s."
  kMsgElementFault = 8,           // "%s: Fehler im Element %s."
  kMsgElementAlreadyDefined = 9,  // never raised
  kMsgUnknownElement = 10,        // "Unbekanntes Element %s im Objekt %s, Argumente: %s."
  kMsgBadFileName = 11,           // "Der Dateiname ist falsch."
  kMsgLooksLikeGaeb90 = 12,       // "Wahrscheinlich ist die Datei %s eine GAEB 90 Datei."
  kMsgNotGaeb2000 = 13,           // "Wahrscheinlich ist die Datei %s keine GAEB2000 Datei."
  kMsgCannotOpen = 14,            // "Die Datei %s konnte nicht geöffnet werden."
  kMsgTopReplaced = 15,           // "Das oberste Objekt ist leer und wird durch %s ersetzt."
  kMsgTopNotReplaced = 16,        // "Das oberste Objekt kann zur Zeit nicht durch %s ersetzt werden."
  kMsgNoEnd = 17,                 // "Element %s hat kein [end]."
  kMsgArgumentCount = 18,         // "Anzahl der Argumente stimmt nicht (ist=%d)"
  kMsgStructureFault = 19,        // "%s: Fehler in der Struktur %s, %s."
  kMsgTooDeep = 20,               // "Das Fehlerobjekt liegt zu tief."
  kMsgTooLong = 21,               // "Die Anzahl der Zeichen im Element %s.%s ist grösser als %s."
  kMsgValueMissing = 22,          // "Im Element %s.%s muss ein Wert vorhanden sein."
  kMsgSpecialCharacters = 23,     // "Im Element %s.%s sind Sonderzeichen vorhanden."
  kMsgTooManyDecimals = 24,       // "Die Anzahl der Nachkommastellen (%s>%s) ist zu Gross im Element %s.%s."
  kMsgInvalidNumber = 25,         // "Im Element %s.%s ist die ungültige Zahl %s vorhanden."
  kMsgObjectMissing = 26,         // "Das Objekt %s.%s fehlt."
  kMsgOneOfObjectsMissing = 27,   // "Eines der folgenden Objekte fehlt im Objekt %s. (%s)"
  kMsgOneOfElementsMissing = 28,  // "Eines der folgenden Elemente fehlt im Objekt %s. (%s)"
  kMsgElementNotAllowed = 29,     // "Das Element %s ist im Objekt %s nicht zulässig, weil %s %s."
  kMsgObjectNotAllowed = 30,      // "Das Objekt %s ist im Objekt %s nicht zulässig, weil %s %s."
  kMsgOnlyOneOf = 31,             // "Es darf nur eines der Objekte (%s) in %s existieren."
  kMsgBecauseEmpty = 32,          // "leer ist"
  kMsgBecauseYes = 33,            // "=J ist"
  kMsgCannotWrite = 34,           // "Die Datei konnte nicht geschrieben werden."
  kMsgCannotOpenForWriting = 35,  // "Die Datei konnte nicht geöffnet werden."
  kMsgTabs = 36,                  // "Die Datei enthält Tabulatoren."
  kMsgUnknownValue = 37,          // "Im Element %s.%s ist der unbekannte Wert %s vorhanden. (Erlaubt sind %s)"
  // The reader's refusals and a read that stopped early.
  kMsgNulByte = 38,           // "Die Datei enthält ein Nullzeichen. Der Rest der Datei wurde nicht gelesen."
  kMsgNotRegularFile = 39,    // "Die Datei %s ist keine gewöhnliche Datei und wird nicht gelesen."
  kMsgFileTooLarge = 40,      // "Die Datei %s ist größer als 2 GB und wird nicht gelesen."
  kMsgOutOfMemory = 41,       // "Für die Datei %s reicht der Arbeitsspeicher nicht."
  kMsgEndsEarly = 42,         // "Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. ..."
  kMsgFewerThanTrailer = 43,  // "Die Datei endet vorzeitig: laut ihrem Schluss enthält sie %s Objekte ..."
  kMsgLastReaderText = kMsgFewerThanTrailer,
};

inline constexpr int kMessageTextCount = 44;

// The built-in message texts, index 0 to 43, in Windows-1252.
const std::array<std::string, kMessageTextCount>& DefaultMessageTexts();

// Records a message: about node (if any) in its own list and in the tree-wide list.
// line and column are 0-based; -1 takes the node's recorded position (or its parent's).
void RaiseMessage(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column, std::string_view name,
                  std::string text);

// As RaiseMessage with a tree, but the message goes into the tree-wide list only: for the
// notes a whole pass leaves on many nodes (the import's recalculation notes), which are
// shown in the log and never asked of the node. The node gets no list of its own for them,
// and the text is format filled with args (as FillFormat fills it) only when it is shown.
void RaiseTreeMessage(GaebTree& tree, GaebNode* node, int severity, int code, std::string_view format,
                      std::initializer_list<std::string_view> args);

// Fills format with three texts first; texts longer than 4095 characters in all keep the
// unfilled format.
void RaiseFormatted(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column, std::string_view name,
                    std::string_view format, std::string_view a1 = {}, std::string_view a2 = {},
                    std::string_view a3 = {});

// Raises a check finding about node at its own position; texts that would exceed 2000
// characters become "Das Fehlerobjekt liegt zu tief.".
void ReportCheck(GaebNode* node, int severity, int code, std::string_view format, std::string_view a1 = {},
                 std::string_view a2 = {}, std::string_view a3 = {}, std::string_view a4 = {});

}  // namespace kalvora
