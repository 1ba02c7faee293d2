// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own data inside a GAEB tree: private objects and elements, whose names
// begin with "_". The toolbox keeps them through reading and writing and never checks them.
#pragma once

#include "toolbox/GaebTree.h"

namespace kalvora::document {

// The private element name of object, created with an empty value when missing and create
// is set; null otherwise (or when object belongs to no tree).
GaebElement* PrivateElement(GaebObject& object, const char* name, bool create);
// The private child object name of parent, created empty when missing and create is set.
GaebObject* PrivateObject(GaebObject& parent, const char* name, bool create);

}  // namespace kalvora::document
