// SPDX-License-Identifier: GPL-3.0-or-later
// A receiver in the routing of commands: the active view, the document, the main frame and
// the application are asked in this order until one handles the command.
#pragma once

#include <QtCore/qnamespace.h>

#include "ui/Commands.h"

namespace kalvora::ui {

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when the command was handled here.
  virtual bool OnCommand(Command id) = 0;
};

// A widget that sees key presses inside the main window before the frame translates them
// (the table's own Alt+arrow keys, for example). True when the key is taken; the command
// runs only when apply is set (the key press itself, not the request before it).
class KeyTranslator {
 public:
  virtual ~KeyTranslator() = default;
  virtual bool TranslateKey(int key, Qt::KeyboardModifiers modifiers, bool apply) = 0;
};

}  // namespace kalvora::ui
