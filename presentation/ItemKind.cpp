// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/ItemKind.h"

#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::presentation {

// Classifies a tree object for the views by its type id, except for a Beschreibung, whose kind
// depends on its parent.
ItemKind ItemKindOf(const GaebObject& object) {
  switch (object.TypeId()) {
    case kTypeGAEB: return ItemKind::kGeneral;
    case kTypeLV: return ItemKind::kLV;
    case kTypeLVBereich: return ItemKind::kSection;
    case kTypePosition: return ItemKind::kPosition;
    case kTypeZuschlPosition: return ItemKind::kSurcharge;
    case kTypeHinweis: return ItemKind::kNote;
    case kTypeAusfBeschr: return ItemKind::kExecution;
    case kTypeUnterBeschr: return ItemKind::kSubDescription;
    // Without a parent, or under a known type other than AusfBeschr, a Beschreibung is no item of
    // its own. Names are compared only below an object of unknown type, so a known type is not
    // taken for front or back text by its name.
    case kTypeBeschreibung: {
      const GaebObject* p = object.Parent();
      if (!p) return ItemKind::kNone;
      if (p->TypeId() == kTypeAusfBeschr) return ItemKind::kExecutionText;
      if (p->TypeId() != kTypeUnknownObject) return ItemKind::kNone;
      if (EqualsNoCase(p->Name(), privatenames::kFrontText) || EqualsNoCase(p->Name(), privatenames::kBackText))
        return ItemKind::kFrontOrBackText;
      return ItemKind::kPrivateText;
    }
    default: return ItemKind::kNone;
  }
}

}  // namespace kalvora::presentation
