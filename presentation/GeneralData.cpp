// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/GeneralData.h"

#include <ctime>

#include "document/Settings.h"
#include "presentation/FormTexts.h"
#include "toolbox/Charset.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::presentation {

namespace {

// Composes the texts shown for the client, the project, the kind of award and dates from the
// tree's objects. Labels come from the numbered form texts, values from the members, and lines are
// closed with the line end below. Client and project share one routine for additional texts and
// differ only in the separator they pass.
constexpr const char* kLineEnd = "\r\n";

// A missing member reads as empty text, so callers need no test of their own.
std::string Plain(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? PlainText(*e) : std::string();
}

// The additional texts of o, with sep between an external file's name and description.
std::string AdditionalText(const GaebObject& o, std::string_view sep) {
  std::string out;
  for (const GaebNode* z = o.Slot(kinds::AG::ZusText); z; z = z->NextOfKind()) {
    const auto& zus = static_cast<const GaebObject&>(*z);
    out += zus.MemberText(members::ZusText::Text);
    out += kLineEnd;
    for (const GaebNode* x = zus.Slot(kinds::ZusText::ExtDat); x; x = x->NextOfKind()) {
      const auto& ext = static_cast<const GaebObject&>(*x);
      out += ext.MemberText(members::ExtDat::ExtDatName);
      out += sep;
      out += ext.MemberText(members::ExtDat::ExtDatBeschr);
      out += kLineEnd;
    }
  }
  return out;
}

}  // namespace

std::string ClientAddressText(const GaebObject& adresse) {
  // Converted once, because the raised one takes two bytes in UTF-8 but one in Windows-1252.
  static const std::string gaeb2000Only = Utf8ToCp1252(" ¹: ");
  std::string out = document::DocText(kTextAddressName1) + ": " + Plain(adresse, members::Adresse::Name1) + kLineEnd;
  namespace A = members::Adresse;
  constexpr MemberId kMembers[] = {A::Name2,   A::Name3,        A::Name4,   A::Strasse, A::PLZ,   A::Ort,
                                   A::LandBez, A::AnsprPartner, A::Telefon, A::Fax,     A::Email, A::UStIdent};
  int label = kTextAddressName1 + 1;
  // Labels are matched by position: Name2 takes 27111 and UStIdent, the twelfth, 27122. Reordering
  // the members or the text numbers alone would mislabel lines. Empty members still get their
  // line, unlike those of the bank below.
  for (MemberId member : kMembers) out += document::DocText(label++) + gaeb2000Only + Plain(adresse, member) + kLineEnd;
  for (const GaebNode* b = adresse.Slot(kinds::Adresse::Bank); b; b = b->NextOfKind()) {
    const auto& bank = static_cast<const GaebObject&>(*b);
    const std::pair<MemberId, int> lines[] = {{members::Bank::Bez, kTextBankName},
                                              {members::Bank::BLZ, kTextBankCode},
                                              {members::Bank::KontoNr, kTextBankAccount}};
    for (const auto& [member, text] : lines)
      if (bank.MemberHasValue(member)) out += document::DocText(text) + gaeb2000Only + Plain(bank, member) + kLineEnd;
  }
  return out;
}

std::string ClientInfoText(const GaebObject& ag) { return AdditionalText(ag, ", "); }

// Without a separator, the name "a.pdf" and description "Plan" become "a.pdfPlan".
std::string ProjectAdditionalText(const GaebObject& prjInfo) { return AdditionalText(prjInfo, ""); }

std::string AwardKindText(const GaebObject& vergabeInfo) {
  const GaebElement* art = vergabeInfo.FindMember(members::VergabeInfo::Art);
  const long long kind = art ? art->Integer() : 0;
  // Kind 3 gives 27101 + 3 - 1 = 27103. A missing member counts as 0 and, like anything outside 1
  // to 7, gets the text for none; the range is tested before the value is narrowed to int.
  return document::DocText(kind >= 1 && kind <= 7 ? kTextAwardKind1 + static_cast<int>(kind) - 1 : kTextAwardKindNone);
}

std::string DateFieldText(std::string_view typed) { return typed.empty() ? std::string() : NormalizeDate(typed); }

// Day and month are not padded: 5, 3, 2024 gives "5.3.2024".
std::string ProposedDateText(int day, int month, int year) {
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts months from 0 and years from 1900.
  return ProposedDateText(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// Only the value 1 means yes.
bool ReadFromGaeb90(GaebTree& tree) { return document::GetSettingInt(tree, privatenames::kReadAsGaeb90, 0) == 1; }

}  // namespace kalvora::presentation
