// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-cli print: the printed bid of a working file written as a PDF, on Qt's offscreen
// platform (no display needed).
#pragma once

#include "cli/Command.h"

namespace kalvora::cli {

// print IN.kvr OUT.pdf: 0 when the PDF was written, 2 when it was not (an existing file is
// then left as it was) or the arguments were wrong.
extern const Command kPrintCommand;

}  // namespace kalvora::cli
