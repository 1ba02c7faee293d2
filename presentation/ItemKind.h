// SPDX-License-Identifier: GPL-3.0-or-later
// What an object of the GAEB tree is to the views of the bid: one classifier, which the LV
// tree and the LV table each map to the nodes and rows they show.
#pragma once

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

enum class ItemKind {
  kNone,     // nothing a view shows on its own
  kGeneral,  // the top object
  kLV,
  kSection,
  kPosition,
  kSurcharge,
  kNote,
  kExecution,
  kSubDescription,
  kExecutionText,    // the Beschreibung of an AusfBeschr
  kFrontOrBackText,  // the Beschreibung of the private _XQT_Vorspann or _XQT_Nachspann
  kPrivateText,      // the Beschreibung of another private object
};

ItemKind ItemKindOf(const GaebObject& object);

}  // namespace kalvora::presentation
