// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Commands.h"

#include <QAction>

#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// Keeps the window's commands in one table, with their object names, German menu texts, keys and
// prompts, and builds the Qt actions from it. The table is made on the first call and lives until
// the program ends, so references to its rows stay valid. FindCommand() is the way from a command
// to its row, and the prompt, key and action functions go through it; IsWindowKey() searches the
// rows the other way, from a key. MakeAction() creates an action with its text and leaves the rest
// to DescribeAction(), which can also set up an action made elsewhere.
const std::vector<CommandDef>& CommandTable() {
  using K = QKeySequence;
  using C = Command;
  // The key after the tab in a menu text is display only; the shortcut comes from the key list, so
  // the two must be changed together. Some commands therefore have two rows: "Nächster leerer EP"
  // shows F4 but has no key, while kNextEmptyPrice owns F4 and has no menu text. With F4 in both,
  // two actions in one window would claim the same shortcut, and Qt triggers neither when a
  // shortcut is ambiguous.
  static const std::vector<CommandDef> table = {
      {C::kNew, "New", "&Neu\tStrg+N", {K(Qt::CTRL | Qt::Key_N)}, UiTextId::kPromptNew},
      {C::kOpen, "Open", "Ö&ffnen...\tStrg+O", {K(Qt::CTRL | Qt::Key_O)}, UiTextId::kPromptOpen},
      {C::kSave, "Save", "S&peichern\tStrg+S", {K(Qt::CTRL | Qt::Key_S)}, UiTextId::kPromptSave},
      {C::kSaveAs, "SaveAs", "Speichern &unter...", {}, UiTextId::kPromptSaveAs},
      {C::kImportD83, "ImportD83", "Import D83", {}, UiTextId::kPromptImportD83},
      {C::kExportD84, "ExportD84", "Export D84", {}, UiTextId::kPromptExportD84},
      {C::kPrintLv, "PrintLv", "&Drucken...\tStrg+P", {K(Qt::CTRL | Qt::Key_P)}, UiTextId::kPromptPrintLv},
      {C::kPrintPreview, "PrintPreview", "Seiten&ansicht", {}, UiTextId::kPromptPrintPreview},
      {C::kExportPdf, "ExportPdf", "Als PDF exportieren ...", {}, UiTextId::kPromptExportPdf},
      {C::kExportSheet, "ExportSheet", "Tabellenkalkulation exportieren ...", {}, UiTextId::kPromptExportSheet},
      {C::kImportPrices, "ImportPrices", "Preise übernehmen ...", {}, UiTextId::kPromptImportPrices},
      {C::kCompareTender, "CompareTender", "Ausschreibung vergleichen ...", {}, UiTextId::kPromptCompareTender},
      {C::kSendMail, "SendMail", "Na&chricht senden...", {}, UiTextId::kPromptSendMail},
      {C::kExit, "Exit", "&Beenden", {}, UiTextId::kPromptExit},
      {C::kUndo,
       "Undo",
       "&Rückgängig\tStrg+Z",
       {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)},
       UiTextId::kPromptUndo},
      {C::kRedo,
       "Redo",
       "&Wiederherstellen\tStrg+Y",
       {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       UiTextId::kPromptRedo},
      {C::kCut,
       "Cut",
       "&Ausschneiden\tStrg+X",
       {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)},
       UiTextId::kPromptCut},
      {C::kCopy,
       "Copy",
       "&Kopieren\tStrg+C",
       {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)},
       UiTextId::kPromptCopy},
      {C::kPaste,
       "Paste",
       "E&infügen\tStrg+V",
       {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)},
       UiTextId::kPromptPaste},
      {C::kTextCompletion,
       "TextCompletion",
       "&Textergänzung\tStrg+Shift+B",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_B), K(Qt::CTRL | Qt::Key_B)},
       UiTextId::kPromptTextCompletion},
      {C::kNextPosition, "NextPosition", "&Nächste Position\tAlt+Pfeil unten", {}, UiTextId::kPromptNextPosition},
      {C::kPreviousPosition,
       "PreviousPosition",
       "&Vorherige Position\tAlt+Pfeil oben",
       {},
       UiTextId::kPromptPreviousPosition},
      {C::kNextGroup, "NextGroup", "Nächste Gruppenstufe\tAlt+Bild ab", {}, UiTextId::kPromptNextGroup},
      {C::kPreviousGroup, "PreviousGroup", "Vorherige Gruppenstufe\tAlt+Bild auf", {}, UiTextId::kPromptPreviousGroup},
      {C::kNextEmptyPriceMenu, "NextEmptyPriceMenu", "Nächster leerer EP\tF4", {}, UiTextId::kPromptNextEmptyPriceMenu},
      {C::kPreviousEmptyPriceMenu,
       "PreviousEmptyPriceMenu",
       "Vorheriger leerer EP\tShift+F4",
       {},
       UiTextId::kPromptPreviousEmptyPriceMenu},
      {C::kNextEmptyPrice, "NextEmptyPrice", nullptr, {K(Qt::Key_F4)}},
      {C::kPreviousEmptyPrice, "PreviousEmptyPrice", nullptr, {K(Qt::SHIFT | Qt::Key_F4)}},
      {C::kDownFrame, "DownFrame", nullptr, {K(Qt::ALT | Qt::Key_Down)}},
      {C::kUpFrame, "UpFrame", nullptr, {K(Qt::ALT | Qt::Key_Up)}},
      {C::kPageDownFrame, "PageDownFrame", nullptr, {K(Qt::ALT | Qt::Key_PageDown)}},
      {C::kPageUpFrame, "PageUpFrame", nullptr, {K(Qt::ALT | Qt::Key_PageUp)}},
      {C::kToolBar, "ToolBar", "&Symbolleiste", {}, UiTextId::kPromptNextEmptyPrice, true},
      {C::kStatusBar, "StatusBar", "S&tatusleiste", {}, UiTextId::kPromptStatusBar, true},
      {C::kInternet, "Internet", "Internet", {}, UiTextId::kPromptInternet},
      {C::kVatDefault, "VatDefault", "&Umsatzsteuer-Vorgabe...", {}, UiTextId::kPromptVatDefault},
      {C::kCompanyData, "CompanyData", "&Firmendaten...", {}, UiTextId::kPromptCompanyData},
      {C::kFind, "Find", "&Suchen...\tStrg+F", {K(Qt::CTRL | Qt::Key_F)}, UiTextId::kPromptFind},
      {C::kFindNext, "FindNext", "&Weitersuchen\tF3", {K(Qt::Key_F3)}, UiTextId::kPromptFindNext},
      {C::kFindPrevious,
       "FindPrevious",
       "&Rückwärts suchen\tUmschalt+F3",
       {K(Qt::SHIFT | Qt::Key_F3)},
       UiTextId::kPromptFindPrevious},
      {C::kOpenOnly, "OpenOnly", "Nur &Offenes", {}, UiTextId::kPromptOpenOnly, true},
      {C::kSingleView, "SingleView", "&Einzelansicht\tStrg+E", {K(Qt::CTRL | Qt::Key_E)}, UiTextId::kPromptSingleView},
      {C::kTableView, "TableView", "Tabellen&ansicht\tStrg+T", {K(Qt::CTRL | Qt::Key_T)}, UiTextId::kPromptTableView},
      {C::kColumnDialog, "ColumnDialog", "Tabellen&spalten...", {}, UiTextId::kPromptColumnDialog},
      {C::kInternetOptions, "InternetOptions", "Internet", {}, UiTextId::kPromptInternetOptions},
      {C::kHelpTopics, "HelpTopics", "&Hilfethemen", {}, UiTextId::kPromptHelpTopics},
      {C::kAbout, "About", "Inf&o über Kalvora...", {}, UiTextId::kPromptAbout},
      {C::kHelp, "Help", nullptr, {K(Qt::Key_F1)}, UiTextId::kPromptHelp},
      {C::kContextHelp, "ContextHelp", nullptr, {K(Qt::SHIFT | Qt::Key_F1)}, UiTextId::kPromptContextHelp},
      {C::kNextPane, "NextPane", nullptr, {K(Qt::Key_F6)}, UiTextId::kPromptNextPane},
      {C::kPreviousPane, "PreviousPane", nullptr, {K(Qt::SHIFT | Qt::Key_F6)}, UiTextId::kPromptPreviousPane},
      {C::kPrintView, "PrintView", nullptr, {}, UiTextId::kPromptPrintView},
      {C::kPrint, "Print", nullptr, {}, UiTextId::kPromptPrint},
      {C::kPrintSetup, "PrintSetup", nullptr, {}, UiTextId::kPromptPrintSetup},
  };
  return table;
}

// Searches from the top, so the first row of a command counts. There is no fallback: a Command
// value must have its row before it is passed here, since reaching the end is undefined behaviour.
const CommandDef& FindCommand(Command command) {
  for (const CommandDef& c : CommandTable())
    if (c.command == command) return c;
  // Every command has its row; a new one without is a fault found by the first test run.
  Q_UNREACHABLE();
}

const std::vector<std::optional<Command>>& ToolBarLayout() {
  using C = Command;
  // An empty entry separates two groups of buttons. The steps through the LV run from the widest
  // step back to the widest step forward, followed by the empty prices. Those use the menu
  // variants, as the rows that own F4 have neither a menu text nor a prompt.
  static const std::vector<std::optional<Command>> layout = {
      C::kNew,
      C::kOpen,
      C::kSave,
      std::nullopt,
      C::kCut,
      C::kCopy,
      C::kPaste,
      std::nullopt,
      C::kPrintLv,
      std::nullopt,
      C::kInternet,
      std::nullopt,
      C::kPreviousGroup,
      C::kPreviousPosition,
      C::kNextPosition,
      C::kNextGroup,
      C::kPreviousEmptyPriceMenu,
      C::kNextEmptyPriceMenu,
      std::nullopt,
      C::kAbout,
      C::kContextHelp,
  };
  return layout;
}

namespace {

// A command without a prompt gives an empty string, which the two functions below pass on as an
// empty status text and an empty tool tip.
QString PromptEntry(Command command) {
  const std::optional<UiTextId> text = FindCommand(command).prompt;
  return text ? UiText(*text) : QString();
}

}  // namespace

// A prompt holds the status bar text, then a line break, then the tool tip: "A\nB" gives "A" here
// and "B" in CommandToolTip(). Without a line break the whole prompt is the status text and there
// is no tool tip.
QString CommandPrompt(Command command) { return PromptEntry(command).section('\n', 0, 0); }

QString CommandToolTip(Command command) {
  const QString s = PromptEntry(command);
  return s.contains('\n') ? s.section('\n', 1) : QString();
}

// Compares with the key list, not with the menu text: F4 belongs to kNextEmptyPrice and not to
// kNextEmptyPriceMenu, although the latter shows it.
bool IsKeyOf(Command command, const QKeySequence& key) { return FindCommand(command).keys.contains(key); }

// Cut, copy, paste, undo and redo are left out because text fields handle these keys themselves:
// Ctrl+F gives true, Ctrl+Z false. The continue goes on to the next row of the table, so a skipped
// command does not end the search.
bool IsWindowKey(const QKeySequence& key) {
  for (const CommandDef& c : CommandTable()) {
    switch (c.command) {
      case Command::kCut:
      case Command::kCopy:
      case Command::kPaste:
      case Command::kUndo:
      case Command::kRedo: continue;
      default:
        if (c.keys.contains(key)) return true;
    }
  }
  return false;
}

QAction* MakeAction(Command command, QObject* owner) {
  const CommandDef& c = FindCommand(command);
  // A command without a menu text takes its object name as its text, so the action is never blank.
  // The owner becomes the parent and deletes the action.
  auto* a = new QAction(c.menuText ? QString::fromUtf8(c.menuText) : QString::fromUtf8(c.name), owner);
  DescribeAction(a, command);
  return a;
}

// Cuts off the key shown after the tab but keeps the mnemonic: "&Weitersuchen\tF3" gives
// "&Weitersuchen". Empty for a command without a menu text.
QString MenuPrefix(Command command) {
  const char* text = FindCommand(command).menuText;
  return text ? QString::fromUtf8(text).section('\t', 0, 0) : QString();
}

// Sets everything but the text, so an action that already has its own wording keeps it.
void DescribeAction(QAction* a, Command command) {
  const CommandDef& c = FindCommand(command);
  a->setObjectName(c.name);
  // The command travels with the action, so a handler can read it back from the data instead of
  // comparing names.
  a->setData(QVariant::fromValue(command));
  // An action whose command has no keys keeps the shortcuts it already had. With several keys the
  // first is the primary one, so its place in the table matters.
  if (!c.keys.isEmpty()) a->setShortcuts(c.keys);
  a->setCheckable(c.checkable);
  a->setStatusTip(CommandPrompt(command));
  const QString tip = CommandToolTip(command);
  // Left unset, the tool tip is the one Qt derives from the action's text; an empty prompt part
  // must not replace it.
  if (!tip.isEmpty()) a->setToolTip(tip);
  a->setIcon(CommandIcon(command));
  // The icon is for tool bar buttons; menus show the text alone.
  a->setIconVisibleInMenu(false);
}

}  // namespace kalvora::ui
