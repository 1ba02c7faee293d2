// SPDX-License-Identifier: GPL-3.0-or-later
// Must compile: the same line with the name the row has, so the test above fails for the
// right reason.
#include "toolbox/catalogue/Members.h"

int main() { return kalvora::members::Position::EP.index; }
