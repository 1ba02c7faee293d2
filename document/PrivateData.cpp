// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/PrivateData.h"

#include "toolbox/catalogue/Catalogue.h"

namespace kalvora::document {

// Looks up private elements and child objects by name and, when asked, makes missing ones through
// the tree their owner belongs to. The search comes first, so repeated calls with one name return
// the same node.
GaebElement* PrivateElement(GaebObject& object, const char* name, bool create) {
  if (GaebElement* e = object.FindPrivateElement(name)) return e;
  GaebTree* tree = object.Root();
  if (!create || !tree) return nullptr;
  GaebElement* e = tree->NewElement(KindType(KindRaw));
  if (!e) return nullptr;
  e->SetParent(&object);
  e->SetName(name);
  e->SetText("");  // lists the element in its parent, which owns it from here on
  // The head is set just for the first private element; later ones leave it alone.
  if (!object.FirstPrivateElement()) object.SetFirstPrivateElement(e);
  return e;
}

GaebObject* PrivateObject(GaebObject& parent, const char* name, bool create) {
  if (GaebObject* o = parent.FindPrivateObject(name)) return o;
  GaebTree* tree = parent.Root();
  if (!create || !tree) return nullptr;
  GaebObject* o = tree->NewObject(catalogue::UnknownObjectClass());
  if (!o) return nullptr;
  o->SetParent(&parent);
  o->SetName(name);
  // After a failed insertion the object is destroyed here, so the caller has nothing to free.
  if (!AddChild(parent, name, *o, -1, -1)) {
    tree->Destroy(o);
    return nullptr;
  }
  return o;
}

}  // namespace kalvora::document
