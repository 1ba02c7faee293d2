// SPDX-License-Identifier: GPL-3.0-or-later
// The structural check: value checks of elements, child checks with their flags, and the
// report helpers the rule steps use.
#pragma once

#include <string_view>

#include "toolbox/Node.h"
#include "toolbox/catalogue/Catalogue.h"

namespace kalvora {

// Checks a child kind: flags 1 = required (message 26 when missing), 0x10 = every
// repetition, from the last back to the first. 1 when everything checked clean.
int CheckChild(int flags, GaebObject& object, GaebObject* child, std::string_view name);
// Checks a member element with flags 1 / 0x10; a member that was never built counts as
// empty and is built only when a finding must be filed against it.
int CheckMemberAt(GaebObject& object, int memberIndex, int flags);
int CheckMember(GaebObject& object, std::string_view name, int flags);
int CheckMember(GaebObject& object, MemberId member, int flags);
// Advances the tree's progress sink by one checked object.
void CheckProgressStep(GaebNode& node);
bool CondHolds(const GaebObject& object, const catalogue::Cond& cond);

void ReportMissingObjectOf(GaebObject& object, std::string_view names);
void ReportMissingElementOf(GaebObject& object, std::string_view names);
void ReportElementNotAllowed(GaebObject& object, std::string_view element, std::string_view other,
                             std::string_view reason);
void ReportObjectNotAllowed(GaebObject& object, std::string_view child, std::string_view element,
                            std::string_view reason);
// Mutually exclusive objects: presentNames are the names of those present, each followed by a blank.
void ReportExclusive(GaebObject& object, std::string_view presentNames);
// Exactly one of the child kinds must be present: message 27 with missingList when none is,
// message 31 with the names present when several are.
void RequireExactlyOneOf(GaebObject& object, std::initializer_list<const char*> kinds, std::string_view missingList);

}  // namespace kalvora
