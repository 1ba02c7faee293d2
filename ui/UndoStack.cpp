// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UndoStack.h"

#include <QUndoCommand>

#include "ui/QtText.h"

namespace kalvora::ui {

namespace {

class DocumentCommand : public QUndoCommand {
 public:
  explicit DocumentCommand(std::unique_ptr<document::EditCommand> command)
      : QUndoCommand(ToQ(command->Text())), command_(std::move(command)) {}
  void undo() override { command_->Undo(); }
  void redo() override {
    // QUndoStack::push asks for the first redo; the edit is done by then.
    if (done_) command_->Redo();
    done_ = true;
  }

 private:
  std::unique_ptr<document::EditCommand> command_;
  bool done_ = false;
};

}  // namespace

void UndoStack::Push(std::unique_ptr<document::EditCommand> command) { push(new DocumentCommand(std::move(command))); }

}  // namespace kalvora::ui
