// SPDX-License-Identifier: GPL-3.0-or-later
// A view that may take a command of the window for itself while the user works in it (the
// table walks its rows, copies its cells; the tree walks its nodes); the window's own
// handling runs when it does not.
#pragma once

#include "ui/Commands.h"

namespace kalvora::ui {

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when the command was handled here.
  virtual bool OnCommand(Command id) = 0;
};

}  // namespace kalvora::ui
