// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Settings.h"

#include <string>

#include "document/PrivateData.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::document {

// Stores settings as text in private elements of one private object below the tree, and picks the
// currency from the award or project data. Writing goes through the creating helpers, while
// reading uses the plain find calls. Integers take the same path as decimal text, so both kinds
// share one set of keys.
bool SetSetting(GaebTree& tree, const char* key, std::string_view text) {
  GaebObject* settings = PrivateObject(tree, kSettingsObject, true);
  GaebElement* e = settings ? PrivateElement(*settings, key, true) : nullptr;
  if (!e) return false;
  e->SetText(text);
  return true;
}

bool SetSettingInt(GaebTree& tree, const char* key, long long n) { return SetSetting(tree, key, std::to_string(n)); }

// Reading a setting never adds the settings object: a lookup leaves the tree as it was.
std::string GetSetting(const GaebTree& tree, const char* key, std::string_view fallback) {
  const GaebObject* settings = tree.FindPrivateObject(kSettingsObject);
  if (!settings) return std::string(fallback);
  GaebElement* e = settings->FindPrivateElement(key);
  // An element that is present but empty returns its empty text; the fallback stands in only for a
  // missing one.
  return std::string(e ? e->Text() : fallback);
}

long long GetSettingInt(const GaebTree& tree, const char* key, long long fallback) {
  const GaebObject* settings = tree.FindPrivateObject(kSettingsObject);
  GaebElement* e = settings ? settings->FindPrivateElement(key) : nullptr;
  // The fallback does not cover text that fails to parse: whatever is stored goes to the prefix
  // parser.
  return e ? ParseIntegerPrefix(e->Text()) : fallback;
}

std::string Currency(const GaebTree& tree) {
  const GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  // An existing VergabeInfo ends the search even with an empty currency, so PrjInfo is not
  // consulted then.
  if (const GaebObject* info = vergabe ? vergabe->Slot(kinds::Vergabe::VergabeInfo) : nullptr)
    return std::string(info->MemberText(members::VergabeInfo::Wae));
  if (const GaebObject* project = tree.Slot(kinds::GAEB::PrjInfo))
    return std::string(project->MemberText(members::PrjInfo::Wae));
  return std::string();
}

}  // namespace kalvora::document
