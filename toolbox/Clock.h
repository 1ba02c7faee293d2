// SPDX-License-Identifier: GPL-3.0-or-later
// The moment the program stamps into what it writes (file headers, import logs, the date of a
// printed bid): the local time now, or a moment fixed for the whole process so that two runs
// give the same files (the command line's --date and SOURCE_DATE_EPOCH).
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

namespace kalvora {

// The broken-down time to stamp.
std::tm StampTime();
// Fixes the stamp (nullopt: the clock again). Meant to be called before any work starts.
void SetStampTime(std::optional<std::tm> moment);

// A moment as a person or a build system writes it: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM",
// "YYYY-MM-DDTHH:MM:SS" (a blank in place of the T, too) taken as given, or "@SECONDS" since
// 1970 in UTC. nullopt for anything else, or a date that does not exist.
std::optional<std::tm> ParseMoment(std::string_view text);
// SOURCE_DATE_EPOCH's form: decimal seconds since 1970, taken in UTC.
std::optional<std::tm> ParseEpoch(std::string_view seconds);

}  // namespace kalvora
