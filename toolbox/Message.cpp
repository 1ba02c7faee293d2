// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Message.h"

#include "toolbox/GaebTree.h"
#include "toolbox/Node.h"
#include "toolbox/Text.h"

namespace kalvora {

// Holds the default message texts and turns each reported problem into a record. RaiseFormatted
// and ReportCheck fill in a text and go through RaiseMessage, which files the record with the
// node, the tree's log or both. RaiseTreeMessage goes to the tree's log alone. All of them rely on
// MakeRecord for the position and the severity, so overrides and missing positions are treated
// alike everywhere.
const std::array<std::string, kMessageTextCount>& DefaultMessageTexts() {
  // Built on the first call and shared from then on; each tree copies it in its constructor, so
  // SetMessageText changes that tree's texts only.
  static const std::array<std::string, kMessageTextCount> texts = [] {
    // The position in this list is the message number, which callers use directly
    // (RaiseLoadFailure takes 14 for a file that cannot be opened), so entries must not be moved.
    // The list must also have exactly kMessageTextCount entries: a missing one would leave a null
    // pointer for the loop below. The order of the %s marks has to match the order of the callers'
    // arguments.
    static const char* const utf8[kMessageTextCount] = {
        "",
        "Die Zeile ist zur kurz.",
        "%s: Objekt %s unbekannt.",
        "Die Datei ist nicht in Ordnung.",
        "Objekt %s ist bereits definiert.",
        "Objekt %s unbekannt.",
        "Objekt %s ist bereits das oberste Objekt.",
        "Objekt %s ist ungleich %s.",
        "%s: Fehler im Element %s.",
        "Element %s bereits definiert im Objekt %s, Argumente: %s.",
        "Unbekanntes Element %s im Objekt %s, Argumente: %s.",
        "Der Dateiname ist falsch.",
        "Wahrscheinlich ist die Datei %s eine GAEB 90 Datei.",
        "Wahrscheinlich ist die Datei %s keine GAEB2000 Datei.",
        "Die Datei %s konnte nicht geöffnet werden.",
        "Das oberste Objekt ist leer und wird durch %s ersetzt.",
        "Das oberste Objekt kann zur Zeit nicht durch %s ersetzt werden.",
        "Element %s hat kein [end].",
        "Anzahl der Argumente stimmt nicht (ist=%d)",
        "%s: Fehler in der Struktur %s, %s.",
        "Das Fehlerobjekt liegt zu tief.",
        "Die Anzahl der Zeichen im Element %s.%s ist grösser als %s.",
        "Im Element %s.%s muss ein Wert vorhanden sein.",
        "Im Element %s.%s sind Sonderzeichen vorhanden.",
        "Die Anzahl der Nachkommastellen (%s>%s) ist zu Gross im Element %s.%s.",
        "Im Element %s.%s ist die ungültige Zahl %s vorhanden.",
        "Das Objekt %s.%s fehlt.",
        "Eines der folgenden Objekte fehlt im Objekt %s. (%s)",
        "Eines der folgenden Elemente fehlt im Objekt %s. (%s)",
        "Das Element %s ist im Objekt %s nicht zulässig, weil %s %s.",
        "Das Objekt %s ist im Objekt %s nicht zulässig, weil %s %s.",
        "Es darf nur eines der Objekte (%s) in %s existieren.",
        "leer ist",
        "=J ist",
        "Die Datei konnte nicht geschrieben werden.",
        "Die Datei konnte nicht geöffnet werden.",
        "Die Datei enthält Tabulatoren.",
        "Im Element %s.%s ist der unbekannte Wert %s vorhanden. (Erlaubt sind %s)",
        "Die Datei enthält ein Nullzeichen. Der Rest der Datei wurde nicht gelesen.",
        "Die Datei %s ist keine gewöhnliche Datei und wird nicht gelesen.",
        "Die Datei %s ist größer als 2 GB und wird nicht gelesen.",
        "Für die Datei %s reicht der Arbeitsspeicher nicht.",
        "Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich fehlt ihr Rest "
        "(ein abgebrochenes Herunterladen, ein unvollständiges Kopieren).",
        "Die Datei endet vorzeitig: laut ihrem Schluss enthält sie %s Objekte und %s Elemente, gelesen wurden %s "
        "Objekte und %s Elemente.",
    };
    std::array<std::string, kMessageTextCount> t;
    // The literals are UTF-8, the table is Windows-1252: "ö" shrinks from two bytes to one.
    for (int i = 0; i < kMessageTextCount; ++i) t[i] = Utf8ToCp1252(utf8[i]);
    return t;
  }();
  return texts;
}

namespace {

MessageRecord MakeRecord(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column,
                         std::string_view name, std::string text) {
  // A line of -1 asks for the node's own position, or its parent's when the node has none. Any
  // other line, 0 included, is kept as passed.
  if (line == -1 && node) {
    if (node->Line() != -1) {
      line = node->Line();
      column = node->Column();
    } else if (node->Parent()) {
      line = node->Parent()->Line();
      column = node->Parent()->Column();
    }
  }
  // Overrides are matched by the node's type, so a message without a node keeps the severity it
  // was raised with.
  if (tree && node) severity = tree->OverriddenSeverity(node, code, severity);
  MessageRecord rec;
  rec.severity = severity;
  rec.code = code;
  rec.line = line + 1;
  rec.column = column + 1;
  rec.name.assign(name);
  rec.object = node ? node->Parent() : nullptr;
  rec.node = node;
  rec.text = std::move(text);
  return rec;
}

}  // namespace

// The record starts with an empty text; format and arguments go to the log separately. The node
// gives position, name and severity, but its own message list gets nothing.
void RaiseTreeMessage(GaebTree& tree, GaebNode* node, int severity, int code, std::string_view format,
                      std::initializer_list<std::string_view> args) {
  tree.AllMessagesMutable().AddFormatted(
      MakeRecord(&tree, node, severity, code, -1, -1, node ? std::string_view(node->Name()) : std::string_view(), {}),
      format, args);
}

void RaiseMessage(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column, std::string_view name,
                  std::string text) {
  MessageRecord rec = MakeRecord(tree, node, severity, code, line, column, name, std::move(text));
  if (node) {
    if (tree) {
      // Copied, because the tree's log below needs the record as well; without a tree the node's
      // list is its last use and it can be moved. With neither node nor tree the message is
      // dropped.
      node->Extra().messages.push_back(rec);
    } else {
      node->Extra().messages.push_back(std::move(rec));
      return;
    }
  }
  if (tree) tree->AllMessagesMutable().push_back(rec);
}

void RaiseFormatted(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column, std::string_view name,
                    std::string_view format, std::string_view a1, std::string_view a2, std::string_view a3) {
  // A message always says what it is about: its arguments are filled in, each cut to a size
  // a reader can take in (a hostile file may hold a value of any length).
  constexpr std::size_t kMaxArgument = 65536;
  // An argument of 65536 bytes passes whole; one of 70000 is cut to 65536 and gets " ..." added.
  // The strings returned here live until the whole call below ends, so views of them stay valid
  // while FillFormat runs.
  auto cut = [](std::string_view a) {
    return a.size() <= kMaxArgument ? std::string(a) : std::string(a.substr(0, kMaxArgument)) + " ...";
  };
  RaiseMessage(tree, node, severity, code, line, column, name, FillFormat(format, {cut(a1), cut(a2), cut(a3)}));
}

// The node must not be null: it supplies the tree, the name and, through the -1 passed on, the
// position.
void ReportCheck(GaebNode* node, int severity, int code, std::string_view format, std::string_view a1,
                 std::string_view a2, std::string_view a3, std::string_view a4) {
  GaebTree* tree = node->Root();
  // When the node yields no tree, its parent is asked. If that gives none either, the message ends
  // up in the node's list only.
  if (!tree && node->Parent()) tree = node->Parent()->Root();
  std::string text;
  // The limit covers format and arguments together. At 2000 bytes the text is still filled in; at
  // 2001 a fixed text replaces all of it and the arguments are lost, while code, severity and name
  // stay the same.
  if (a1.size() + a2.size() + a3.size() + a4.size() + format.size() > 2000)
    text = tree ? tree->GetMessageText(kMsgTooDeep) : DefaultMessageTexts()[kMsgTooDeep];
  else
    text = FillFormat(format, {a1, a2, a3, a4});
  RaiseMessage(tree, node, severity, code, -1, -1, node->Name(), std::move(text));
}

}  // namespace kalvora
