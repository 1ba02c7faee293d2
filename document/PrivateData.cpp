#include "document/PrivateData.h"

#include "toolbox/catalogue/Catalogue.h"

namespace kalvora::document {

GaebElement* PrivateElement(GaebObject& object, const char* name, bool create) {
  if (GaebElement* e = object.FindPrivateElement(name)) return e;
  if (!create || !object.Root()) return nullptr;
  GaebElement* e = CreateElementOfType(KindType(KindRaw)).release();
  e->SetParent(&object);
  e->SetName(name);
  e->SetText("");  // lists the element in its parent, which owns it from here on
  if (!object.FirstPrivateElement()) object.SetFirstPrivateElement(e);
  return e;
}

GaebObject* PrivateObject(GaebObject& parent, const char* name, bool create) {
  if (GaebObject* o = parent.FindPrivateObject(name)) return o;
  if (!create || !parent.Root()) return nullptr;
  auto* o = new GaebObject(catalogue::UnknownObjectClass());
  o->SetParent(&parent);
  o->SetName(name);
  if (!AddChild(parent, name, *o, -1, -1)) {
    delete o;
    return nullptr;
  }
  return o;
}

}  // namespace kalvora::document
