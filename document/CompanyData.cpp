// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/CompanyData.h"

#include "toolbox/catalogue/Members.h"

namespace kalvora::document {

// Names the address and bank members the company data cover and fills a tender's empty ones from
// them. FillBidderData first makes sure of AN and Adresse, then runs Fill on the address and on
// the Bank below it, and adds up both counts.
const std::vector<MemberId>& CompanyAddressFields() {
  namespace A = members::Adresse;
  static const std::vector<MemberId> fields = {A::Name1,        A::Name2,   A::Strasse, A::PLZ,   A::Ort,
                                               A::AnsprPartner, A::Telefon, A::Fax,     A::Email, A::UStIdent};
  return fields;
}

const std::vector<MemberId>& CompanyBankFields() {
  namespace B = members::Bank;
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<MemberId> fields = {B::Bez, B::BLZ, B::KontoNr};
  return fields;
}

namespace {

// Writes the values into object's empty members; the object is made only when a value goes
// into it.
int Fill(GaebObject* parent, KindId kind, GaebObject* object,
         const std::vector<std::pair<MemberId, std::string>>& values) {
  int filled = 0;
  for (const auto& [field, text] : values) {
    if (text.empty() || (object && !object->MemberText(field).empty())) continue;
    // A missing object is made at the first non-empty text, so a company without bank data leaves
    // no empty Bank behind.
    if (!object && !(object = parent->CreateChild(kind))) return filled;
    object->Member(field)->SetText(text);
    ++filled;
  }
  return filled;
}

}  // namespace

int FillBidderData(GaebTree& tree, const CompanyData& company) {
  bool any = false;
  for (const auto* values : {&company.address, &company.bank})
    for (const auto& value : *values) any = any || !value.second.empty();
  // With no value to fill in, the award is not even looked up, and no empty AN or Adresse is
  // created.
  GaebObject* vergabe = any ? tree.Slot(kinds::GAEB::Vergabe) : nullptr;
  if (!vergabe) return 0;
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  if (!bidder && !(bidder = vergabe->CreateAN())) return 0;
  GaebObject* address = bidder->Slot(kinds::AN::Adresse);
  if (!address && !(address = bidder->CreateAdresse())) return 0;
  const int filled = Fill(bidder, kinds::AN::Adresse, address, company.address);
  return filled + Fill(address, kinds::Adresse::Bank, address->Slot(kinds::Adresse::Bank), company.bank);
}

}  // namespace kalvora::document
