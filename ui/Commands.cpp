// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Commands.h"

#include "ui/QtText.h"

namespace kalvora::ui {

const std::vector<CommandDef>& CommandTable() {
  using K = QKeySequence;
  static const std::vector<CommandDef> table = {
      {kCmdNew, "&Neu\tStrg+N", {K(Qt::CTRL | Qt::Key_N)}},
      {kCmdOpen, "Ö&ffnen...\tStrg+O", {K(Qt::CTRL | Qt::Key_O)}},
      {kCmdSave, "S&peichern\tStrg+S", {K(Qt::CTRL | Qt::Key_S)}},
      {kCmdSaveAs, "Speichern &unter...", {}},
      {kCmdImportD83, "Import D83", {}},
      {kCmdExportD84, "Export D84", {}},
      {kCmdPrintLv, "&Drucken...\tStrg+P", {K(Qt::CTRL | Qt::Key_P)}},
      {kCmdPrintPreview, "Seiten&ansicht", {}},
      {kCmdExportPdf, "Als PDF exportieren ...", {}},
      {kCmdExportSheet, "Tabellenkalkulation exportieren ...", {}},
      {kCmdImportPrices, "Preise übernehmen ...", {}},
      {kCmdCompareTender, "Ausschreibung vergleichen ...", {}},
      {kCmdSendMail, "Na&chricht senden...", {}},
      {kCmdExit, "&Beenden", {}},
      {kCmdUndo, "&Rückgängig\tStrg+Z", {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)}},
      {kCmdRedo, "&Wiederherstellen\tStrg+Y", {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
      {kCmdCut, "&Ausschneiden\tStrg+X", {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)}},
      {kCmdCopy, "&Kopieren\tStrg+C", {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)}},
      {kCmdPaste, "E&infügen\tStrg+V", {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)}},
      {kCmdTextCompletion,
       "&Textergänzung\tStrg+Shift+B",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_B), K(Qt::CTRL | Qt::Key_B)}},
      {kCmdNextPosition, "&Nächste Position\tAlt+Pfeil unten", {}},
      {kCmdPreviousPosition, "&Vorherige Position\tAlt+Pfeil oben", {}},
      {kCmdNextGroup, "Nächste Gruppenstufe\tAlt+Bild ab", {}},
      {kCmdPreviousGroup, "Vorherige Gruppenstufe\tAlt+Bild auf", {}},
      {kCmdNextEmptyPriceMenu, "Nächster leerer EP\tF4", {}},
      {kCmdPreviousEmptyPriceMenu, "Vorheriger leerer EP\tShift+F4", {}},
      {kCmdNextEmptyPrice, nullptr, {K(Qt::Key_F4)}},
      {kCmdPreviousEmptyPrice, nullptr, {K(Qt::SHIFT | Qt::Key_F4)}},
      {kCmdDownFrame, nullptr, {K(Qt::ALT | Qt::Key_Down)}},
      {kCmdUpFrame, nullptr, {K(Qt::ALT | Qt::Key_Up)}},
      {kCmdPageDownFrame, nullptr, {K(Qt::ALT | Qt::Key_PageDown)}},
      {kCmdPageUpFrame, nullptr, {K(Qt::ALT | Qt::Key_PageUp)}},
      {kCmdToolBar, "&Symbolleiste", {}, true},
      {kCmdStatusBar, "S&tatusleiste", {}, true},
      {kCmdInternet, "Internet", {}},
      {kCmdVatDefault, "&Umsatzsteuer-Vorgabe...", {}},
      {kCmdCompanyData, "&Firmendaten...", {}},
      {kCmdFind, "&Suchen...\tStrg+F", {K(Qt::CTRL | Qt::Key_F)}},
      {kCmdFindNext, "&Weitersuchen\tF3", {K(Qt::Key_F3)}},
      {kCmdFindPrevious, "&Rückwärts suchen\tUmschalt+F3", {K(Qt::SHIFT | Qt::Key_F3)}},
      {kCmdOpenOnly, "Nur &Offenes", {}, true},
      {kCmdSingleView, "&Einzelansicht\tStrg+E", {K(Qt::CTRL | Qt::Key_E)}},
      {kCmdTableView, "Tabellen&ansicht\tStrg+T", {K(Qt::CTRL | Qt::Key_T)}},
      {kCmdColumnDialog, "Tabellen&spalten...", {}},
      {kCmdInternetOptions, "Internet", {}},
      {kCmdHelpTopics, "&Hilfethemen", {}},
      {kCmdAbout, "Inf&o über Kalvora...", {}},
      {kCmdHelp, nullptr, {K(Qt::Key_F1)}},
      {kCmdContextHelp, nullptr, {K(Qt::SHIFT | Qt::Key_F1)}},
      {kCmdNextPane, nullptr, {K(Qt::Key_F6)}},
      {kCmdPreviousPane, nullptr, {K(Qt::SHIFT | Qt::Key_F6)}},
      {kCmdPrintView, nullptr, {}},
  };
  return table;
}

const CommandDef* FindCommand(int id) {
  for (const CommandDef& c : CommandTable())
    if (c.id == id) return &c;
  return nullptr;
}

const std::vector<int>& ToolBarLayout() {
  static const std::vector<int> layout = {
      kCmdNew,
      kCmdOpen,
      kCmdSave,
      0,
      kCmdCut,
      kCmdCopy,
      kCmdPaste,
      0,
      kCmdPrintLv,
      0,
      kCmdInternet,
      0,
      kCmdPreviousGroup,
      kCmdPreviousPosition,
      kCmdNextPosition,
      kCmdNextGroup,
      kCmdPreviousEmptyPriceMenu,
      kCmdNextEmptyPriceMenu,
      0,
      kCmdAbout,
      kCmdContextHelp,
  };
  return layout;
}

QString CommandPrompt(int id) {
  QString s = ToQ(resources::LoadString(id));
  return s.section('\n', 0, 0);
}

QString CommandToolTip(int id) {
  QString s = ToQ(resources::LoadString(id));
  return s.contains('\n') ? s.section('\n', 1) : QString();
}

}  // namespace kalvora::ui
