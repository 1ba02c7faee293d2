// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a member name that no catalogue row has.
#include "toolbox/catalogue/Members.h"

int main() { return kalvora::members::Position::EPP.index; }
