// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the general-data pages (bidder, client, GAEB file, project, award): the
// client's address and information as one text each, the project's additional text, the
// award kind, and the dates of the award page.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// The client's address, one "label: value" line per element ("\r\n" after each): Name1
// first, then the other address elements with " ¹: " (data only GAEB 2000 carries), then
// the non-empty name, code and account of each bank.
std::string ClientAddressText(const GaebObject& adresse);
// The additional texts of the client: each ZusText's text, then "name, description" of
// each of its external files, a line each.
std::string ClientInfoText(const GaebObject& ag);
// The additional texts of the project: as for the client, but each external file's name
// directly followed by its description.
std::string ProjectAdditionalText(const GaebObject& prjInfo);
// The award kind of VergabeInfo.Art: "Offenes Verfahren" and so on, "Nicht angegeben" for
// any other value and for none.
std::string AwardKindText(const GaebObject& vergabeInfo);

// A typed date as the award page stores it (see NormalizeDate); an empty text stays empty.
std::string DateFieldText(std::string_view typed);
// A date as the offer date proposes it: "day.month.year" without leading zeros.
std::string ProposedDateText(int day, int month, int year);
// Today's local date in that form.
std::string TodayText();

// True when the tender was read from a GAEB 90 file (the bid's setting "_GAEB90" is 1):
// such a file has no GAEB file information and no award kind.
bool ReadFromGaeb90(GaebTree& tree);

}  // namespace kalvora::presentation
