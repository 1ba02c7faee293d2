// SPDX-License-Identifier: GPL-3.0-or-later
// The command table: every command of the menu, the accelerators and the tool bar, with its
// number, menu text, keys and tool-bar button. QActions are made from it once.
#pragma once

#include <QKeySequence>
#include <QList>
#include <vector>

namespace kalvora::ui {

enum CommandId : int {
  kCmdNew = 57600,
  kCmdOpen = 57601,
  kCmdSave = 57603,
  kCmdSaveAs = 57604,
  kCmdPrintSetup = 57606,
  kCmdPrint = 57607,
  kCmdPrintDirect = 57608,
  kCmdPrintPreview = 57609,
  kCmdSendMail = 57612,
  kCmdRecentFirst = 57616,
  kCmdRecentLast = 57619,
  kCmdCopy = 57634,
  kCmdCut = 57635,
  kCmdPaste = 57637,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdAbout = 57664,
  kCmdExit = 57665,
  kCmdHelpTopics = 57667,
  kCmdContextHelp = 57669,
  kCmdHelp = 57670,
  kCmdNextPane = 57680,
  kCmdPreviousPane = 57681,
  kCmdToolBar = 59392,
  kCmdStatusBar = 59393,
  kCmdInternet = 32774,
  kCmdInternetOptions = 32775,
  kCmdPrintView = 32777,
  kCmdImportD83 = 32778,
  kCmdExportD84 = 32779,
  kCmdPrintLv = 32780,
  kCmdUpFrame = 32785,
  kCmdDownFrame = 32786,
  kCmdTextCompletion = 32784,
  kCmdNextPosition = 32788,
  kCmdPreviousPosition = 32789,
  kCmdNextGroup = 32790,
  kCmdPreviousGroup = 32791,
  kCmdNextEmptyPriceMenu = 32792,
  kCmdPreviousEmptyPriceMenu = 32793,
  kCmdPageDownFrame = 32795,
  kCmdPageUpFrame = 32796,
  kCmdSingleView = 32804,
  kCmdTableView = 32805,
  kCmdNextEmptyPrice = 32806,
  kCmdPreviousEmptyPrice = 32807,
  kCmdColumnDialog = 32808,
  kCmdExportPdf = 28120,
  kCmdVatDefault = 27400,   // the program's own: the default VAT rate
  kCmdCompanyData = 27401,  // the program's own: the bidder's company data
  kCmdFind = 27402,         // the program's own: the search bar
  kCmdFindNext = 27403,
  kCmdFindPrevious = 27404,
  kCmdOpenOnly = 27405,  // the program's own: the table shows only what is still open
  // The program's own: price transfer.
  kCmdExportSheet = 28130,
  kCmdImportPrices = 28131,
  kCmdCompareTender = 28132,
};

struct CommandDef {
  int id;
  const char* menuText;  // UTF-8, with & accelerator and "\t" keys; null: no menu item
  QList<QKeySequence> keys;
  bool checkable = false;
};

// Every command, in no particular order.
const std::vector<CommandDef>& CommandTable();
const CommandDef* FindCommand(int id);
// The tool bar: command numbers, 0 for a separator.
const std::vector<int>& ToolBarLayout();

// "prompt\ntip" of a command's string: the status-bar prompt and the tool tip.
QString CommandPrompt(int id);
QString CommandToolTip(int id);

}  // namespace kalvora::ui
