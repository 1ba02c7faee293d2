// SPDX-License-Identifier: GPL-3.0-or-later
// Settings that belong to one bid (how it was imported, how it is printed): private elements
// of the private object _Kalvora directly below the top object, so they travel with the
// working file and never reach an exported bid.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace kalvora::document {

inline constexpr const char* kSettingsObject = "_Kalvora";

// Sets the setting key (a name beginning with "_") to text, creating _Kalvora and the
// element as needed.
bool SetSetting(GaebTree& tree, const char* key, std::string_view text);
bool SetSettingInt(GaebTree& tree, const char* key, long long n);
// The setting's text, or fallback when it is missing. Reading changes nothing.
std::string GetSetting(const GaebTree& tree, const char* key, std::string_view fallback);
// The setting's leading decimal digits (an empty text is 0), or fallback when missing.
long long GetSettingInt(const GaebTree& tree, const char* key, long long fallback);

// The currency shown beside amounts: VergabeInfo.Wae when there is a VergabeInfo (also when
// empty), else PrjInfo.Wae, else empty.
std::string Currency(const GaebTree& tree);

}  // namespace kalvora::document
