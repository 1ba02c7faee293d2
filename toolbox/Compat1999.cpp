// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Compat1999.h"

#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

// Adapts the objects of a 1999 file while it is being read. OnElement sets version1999_ when the
// header names that year, and both methods rewrite content only from then on, so the header has to
// arrive before the parts it affects. OnObject returns true only where it has attached the child
// itself.
GaebNode* Version1999Compatibility::OnElement(GaebNode& object, Arguments args) {
  if (object.TypeId() == kTypeGAEBInfo && args.size() >= 2 && EqualsNoCase(args[0], "VersJahr") &&
      EqualsNoCase(args[1], "1999")) {
    version1999_ = true;
    return nullptr;
  }
  if (version1999_ && object.TypeId() == kTypeKatZuord && (args.size() == 3 || args.size() == 4)) {
    auto& katZuord = static_cast<GaebObject&>(object);
    katZuord.Member("KatName")->SetText(args[1]);
    // With three arguments the key is the last, args[2]; with four it is args[3] and args[2] is
    // passed over.
    katZuord.Member("KatSchl")->SetText(args.size() == 3 ? args[2] : args[3]);
    return &object;
  }
  return nullptr;
}

namespace {

// An address of the 1999 edition may lack what the current one requires.
void FillAddress(GaebObject& address) {
  if (!address.MemberHasValue("Name1")) address.Member("Name1")->SetText("Unbekannt");
  if (!address.MemberHasValue("PLZ")) address.Member("PLZ")->SetText("00000");
}

}  // namespace

bool Version1999Compatibility::OnObject(GaebNode& parent, std::string_view, GaebNode& child) {
  if (!version1999_) return false;
  if (parent.TypeId() == kTypeLV && child.TypeId() == kTypeBeschreibung) {
    auto& lv = static_cast<GaebObject&>(parent);
    // The first description finds no front text and becomes it; a later one goes to the back text.
    const char* holder =
        lv.FindPrivateObject(privatenames::kFrontText) ? privatenames::kBackText : privatenames::kFrontText;
    GaebTree* tree = lv.Tree();
    GaebObject* text = tree ? tree->NewObject(catalogue::UnknownObjectClass()) : nullptr;
    if (!text) return false;
    text->SetParent(&lv);
    text->SetName(holder);
    if (!AddChild(lv, holder, *text, -1, -1)) {
      // The holder was not attached, so it is destroyed here; child has not been touched yet.
      tree->Destroy(text);
      return false;
    }
    text->AppendChild(&child);
    return true;
  }
  if (child.TypeId() == kTypeAdresse) {
    FillAddress(static_cast<GaebObject&>(child));
    return false;
  }
  if (child.TypeId() == kTypeAN) {
    // A program's own children are not offered to the hook: the address made here is
    // filled as one read from the file would be.
    auto& bidder = static_cast<GaebObject&>(child);
    if (!bidder.Slot("Adresse"))
      if (GaebObject* address = bidder.CreateAdresse()) FillAddress(*address);
  }
  return false;
}

// No method here clears the flag, so each file needs its own hook.
std::unique_ptr<ReaderHook> CreateVersion1999Hook() { return std::make_unique<Version1999Compatibility>(); }

}  // namespace kalvora
