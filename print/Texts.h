// SPDX-License-Identifier: GPL-3.0-or-later
// The report's texts: their numbers in the string table. All texts are returned in
// Windows-1252.
#pragma once

#include <string>

namespace kalvora::print {

// Gives names to the numbers under which the report's texts stand in the string table; PrintText
// fetches the text for such a number. The numbers are keys shared with the table's rows, so a
// number changed here must be changed there as well. The enumeration is unscoped, so a constant,
// or a sum made from one, converts to PrintText's int parameter without a cast.
enum TextId : int {
  kTextTitleLongText = 21552,
  kTextTitleShortText = 21553,
  kTextTitleOffer = 21554,
  kTextTitleLongAndShortText = 21555,
  // The title numbers end here: 21557 already belongs to a text of the bid document.
  kTextTitlePlain = 21556,

  kTextPreparing = 28000,
  kTextContents = 28001,
  kTextContentsPage = 28002,
  kTextHeaderProject = 28003,
  kTextHeaderLv = 28004,
  kTextHeaderClient = 28005,
  kTextColumnOz = 28006,
  kTextColumnDescription = 28007,
  kTextColumnQuantity = 28008,
  kTextColumnUnitPrice = 28009,
  kTextColumnTotal = 28010,
  kTextColumnCurrency = 28011,
  kTextFooterPage = 28012,

  kTextProjectData = 28020,
  kTextProjectBez = 28021,
  kTextProjectName = 28022,
  kTextAwardData = 28023,
  kTextAwardKind = 28024,
  // Kind n stands at kTextAwardKind1 + n - 1, so kind 3 is 28027. The numbers 28026 to 28031 have
  // no constants but are taken. The sum holds only for 1 to 7: 0 would give kTextAwardKind and 8
  // kTextAwardKindNone.
  kTextAwardKind1 = 28025,  // to 28031 for the kinds 1 to 7
  kTextAwardKindNone = 28032,
  kTextAwardPlace = 28033,
  kTextAwardOpeningDate = 28034,
  kTextAwardOpeningTime = 28035,
  kTextAwardDeadline = 28036,
  kTextAwardSchedule = 28037,
  kTextAwardStart = 28038,
  kTextAwardEnd = 28039,
  kTextClientData = 28040,
  kTextClientName2 = 28041,
  kTextClientStreet = 28042,
  kTextClientTown = 28043,
  kTextLvData = 28044,
  kTextLvBez = 28045,
  kTextLvName = 28046,
  kTextBidSum = 28047,
  kTextLumpSum = 28048,
  kTextVatLine = 28049,
  kTextBidSumGross = 28050,

  kTextMarker = 28060,
  kTextBaseSection = 28061,
  kTextAlternativeSection = 28062,
  kTextAwarded = 28063,
  kTextDeferred = 28064,
  kTextSectionRemoved = 28065,
  kTextAssignment = 28066,
  kTextLeadDescription = 28067,
  kTextPerExecution = 28068,
  kTextBasePosition = 28069,
  kTextAlternativePosition = 28070,
  kTextAlternativeTo = 28071,
  kTextContingencyWithoutTotal = 28072,
  kTextContingencyWithTotal = 28073,
  kTextPositionRemoved = 28074,
  kTextFreeQuantity = 28075,
  kTextPriceComponents = 28076,
  kTextDiscount = 28077,
  kTextUnitPriceOnly = 28078,
  kTextSubDescription = 28079,
  kTextSurchargePosition = 28080,
  kTextSurchargeOn = 28081,
  kTextNotFound = 28082,
  kTextSurchargeBase = 28083,
  kTextExecution = 28084,
  kTextSum = 28085,
  kTextTotal = 28086,
  kTextLessDiscount = 28087,
  kTextLess = 28088,
  kTextPercentDiscount = 28089,
  kTextPlusVatOn = 28090,
  kTextVatAmount = 28091,
  kTextPageRange = 28092,
  kTextShortTextClause1 = 28093,
  kTextShortTextClause2 = 28094,
  kTextShortTextClause3 = 28095,
  kTextSignatureRule = 28096,
  kTextSignatureCaption = 28097,
};

// Takes an int rather than a TextId so that computed numbers can be passed. The result is the
// caller's own copy.
std::string PrintText(int id);

}  // namespace kalvora::print
