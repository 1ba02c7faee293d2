// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the menu, the keys and the tool bar: each with its menu text, keys,
// status-bar prompt and tool-bar button. The widget a command belongs to makes its QAction
// from this table and connects it.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMetaType>
#include <optional>
#include <vector>

#include "ui/UiTexts.h"

class QAction;
class QObject;

namespace kalvora::ui {

enum class Command {
  kNew,
  kOpen,
  kSave,
  kSaveAs,
  kImportD83,
  kExportD84,
  kPrintLv,
  kPrintPreview,
  kExportPdf,
  kExportSheet,
  kImportPrices,
  kCompareTender,
  kSendMail,
  kExit,
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kTextCompletion,
  kNextPosition,
  kPreviousPosition,
  kNextGroup,
  kPreviousGroup,
  kNextEmptyPriceMenu,
  kPreviousEmptyPriceMenu,
  kNextEmptyPrice,
  kPreviousEmptyPrice,
  kDownFrame,
  kUpFrame,
  kPageDownFrame,
  kPageUpFrame,
  kToolBar,
  kStatusBar,
  kInternet,
  kVatDefault,
  kCompanyData,
  kFind,
  kFindNext,
  kFindPrevious,
  kOpenOnly,
  kSingleView,
  kTableView,
  kColumnDialog,
  kInternetOptions,
  kHelpTopics,
  kAbout,
  kHelp,
  kContextHelp,
  kNextPane,
  kPreviousPane,
  kPrintView,
  kPrint,
  kPrintSetup,
};

struct CommandDef {
  Command command;
  const char* name;      // the QAction's object name
  const char* menuText;  // UTF-8, with & accelerator and "\t" keys; null: no menu item
  QList<QKeySequence> keys;
  std::optional<UiTextId> prompt = std::nullopt;  // its text "prompt\ntip"
  bool checkable = false;
};

// Every command, in no particular order.
const std::vector<CommandDef>& CommandTable();
const CommandDef& FindCommand(Command command);
// The tool bar: its commands in order, nullopt for a separator.
const std::vector<std::optional<Command>>& ToolBarLayout();

// "prompt\ntip" of a command's string: the status-bar prompt and the tool tip.
QString CommandPrompt(Command command);
QString CommandToolTip(Command command);

// Whether key is one of the command's keys.
bool IsKeyOf(Command command, const QKeySequence& key);
// Whether key runs one of the window's commands that are no text editing of their own (every
// command with keys but cut, copy, paste, undo and redo): from inside a text field it goes to
// the command, not to the field.
bool IsWindowKey(const QKeySequence& key);

// The QAction of a command as the table describes it (text, keys, prompt, tip, icon,
// checkable; the command in its data), owned by owner; the owner connects it.
QAction* MakeAction(Command command, QObject* owner);
// The same for an action made elsewhere (the undo stack's), but for its text.
void DescribeAction(QAction* action, Command command);
// The menu text before its keys ("&Rückgängig" of "&Rückgängig\tStrg+Z").
QString MenuPrefix(Command command);

}  // namespace kalvora::ui

Q_DECLARE_METATYPE(kalvora::ui::Command)
