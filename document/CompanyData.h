// SPDX-License-Identifier: GPL-3.0-or-later
// The bidder's own data (address, contact, VAT id, bank), entered once in the desktop
// program and filled into every tender that arrives, so that it is not typed anew for each.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::document {

// Values by member of the bidder's Adresse and of its Bank; texts are Windows-1252.
struct CompanyData {
  std::vector<std::pair<MemberId, std::string>> address;
  std::vector<std::pair<MemberId, std::string>> bank;
};

// The members the company data hold, in the order the dialog shows them.
const std::vector<MemberId>& CompanyAddressFields();
const std::vector<MemberId>& CompanyBankFields();

// Fills the award's bidder (AN, its Adresse and the Adresse's first Bank, created when
// missing) from company wherever the tender holds no value; what the tender gives stays.
// The number of values filled; nothing without Vergabe.
int FillBidderData(GaebTree& tree, const CompanyData& company);

}  // namespace kalvora::document
