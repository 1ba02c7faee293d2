// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Version1999Hook.h"

#include "document/PrivateData.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace {

void FormatFrom(GaebObject& glied, const char* privateName) {
  if (const GaebElement* source = glied.FindPrivateElement(privateName))
    glied.Member(members::LVGlied::Format)->SetText(source->Text());
}

}  // namespace

bool Version1999Hook::OnObject(GaebNode& parent, std::string_view, GaebNode& child) {
  // Children the hook adds itself are not offered to it again: only the reader offers.
  if (child.IsElement()) return false;
  auto& object = static_cast<GaebObject&>(child);
  if (object.TypeId() == kTypeLVGlied) {
    if (version1999_) FormatFrom(object, "_Format");
    FormatFrom(object, "_XQT_Format");
    return false;
  }
  if (!version1999_ || parent.IsElement()) return false;
  auto& owner = static_cast<GaebObject&>(parent);
  if (owner.TypeId() == kTypeLV && object.TypeId() == kTypeBeschreibung) {
    // A 1999 file has the texts before and after the LV's items as bare descriptions in the
    // LV: before anything else of the LV they open it, after that they close it.
    bool started = false;
    for (const char* kind : {"Hinweis", "AusfBeschr", "LVBereich", "Position", "ZuschlPosition", "LosGr"})
      if (owner.Slot(kind)) started = true;
    GaebObject* holder = PrivateObject(owner, started ? privatenames::kBackText : privatenames::kFrontText, true);
    if (!holder) return false;
    holder->AppendChild(&child);
    return true;
  }
  if (object.TypeId() == kTypeAdresse) {
    if (!object.MemberHasValue(members::Adresse::Name1)) object.Member(members::Adresse::Name1)->SetText("Unbekannt");
    if (!object.MemberHasValue(members::Adresse::PLZ)) object.Member(members::Adresse::PLZ)->SetText("00000");
    return false;
  }
  if (object.TypeId() == kTypeAN && !object.Slot(kinds::AN::Adresse)) {
    // The address made here stays empty: the bidder fills it in, and the D84 check asks
    // for what is missing.
    object.CreateAdresse();
  }
  return false;
}

}  // namespace kalvora::document
