// SPDX-License-Identifier: GPL-3.0-or-later
// The document's undo history as a QUndoStack: every edit the document makes arrives as a
// command that is done already, and "Rückgängig"/"Wiederherstellen" take it back and do it
// again through the document's own command. The stack's clean state is the last save.
#pragma once

#include <QUndoStack>
#include <memory>

#include "document/Edit.h"

namespace kalvora::ui {

class UndoStack : public QUndoStack, public document::UndoSink {
  Q_OBJECT
 public:
  explicit UndoStack(QObject* parent = nullptr) : QUndoStack(parent) {}

  void Push(std::unique_ptr<document::EditCommand> command) override;
  void Clear() override { clear(); }
  void SetClean() override { setClean(); }
  bool IsClean() const override { return isClean(); }
};

}  // namespace kalvora::ui
