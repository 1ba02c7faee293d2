// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers of the texts the price, totals and general-data forms and the completion dialog
// show (read with DocText).
#pragma once

#include "document/Texts.h"

namespace kalvora::presentation {

enum FormTextId : int {
  kTextKindNormal = 27000,
  kTextKindContingencyNoTotal = 27001,
  kTextKindContingencyWithTotal = 27002,
  kTextKindBase = 27003,
  kTextKindAlternative = 27004,
  kTextKindAwarded = 27005,
  kTextKindDeferred = 27006,
  kTextKindPositionRemoved = 27007,
  kTextKindDayWork = 27008,
  kTextKindKeyPosition = 27009,
  kTextKindToSurcharge = 27010,
  kTextKindPriceBreakdown = 27011,
  kTextKindAddendumNumber = 27012,
  kTextKindAddendumStatus = 27013,
  kTextKindAddendumStatus1 = 27014,  // to 27021 for the statuses "1" to "8"
  kTextKindUnknownStatus = 27022,
  kTextKindReferenceDescription = 27023,
  kTextKindRepeatDescription = 27024,
  kTextKindPerExecution = 27025,
  kTextKindReferenceOz = 27026,
  kTextKindLeadDescription = 27027,
  kTextKindFreeQuantity = 27028,
  kTextKindAssignment = 27029,
  kTextKindPartQuantity = 27030,
  kTextKindPartAssignment = 27031,
  kTextKindPartQuantities = 27032,
  kTextKindNormalSection = 27034,
  kTextKindSectionRemoved = 27035,
  kTextSurchargeMarked = 27036,
  kTextSurchargeAll = 27037,
  kTextSurchargeParts = 27038,

  kTextOnlyUnitPrice = 27050,
  kTextOnlyUnitPrices = 27051,
  kTextHours = 27054,
  kTextMinutes = 27055,
  kTextHoursPerUnit = 27056,
  kTextMinutesPerUnit = 27057,

  kTextAwardKindNone = 27100,
  kTextAwardKind1 = 27101,    // to 27107 for the kinds 1 to 7
  kTextAddressName1 = 27110,  // to 27122, the address elements in the order of the text
  kTextBankName = 27123,
  kTextBankCode = 27124,
  kTextBankAccount = 27125,

  kTextCompletionCount = 21728,
  kTextNoBidderCompletion = 27150,
};

}  // namespace kalvora::presentation
