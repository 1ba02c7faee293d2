// SPDX-License-Identifier: GPL-3.0-or-later
// The document's user texts: their numbers in the string table. All texts are returned in
// Windows-1252.
#pragma once

#include <string>

namespace kalvora::document {

// Names the string table numbers that the document code passes to DocText, which returns the text
// for a number. The enumeration is unscoped, so its values convert to the int parameter without a
// cast. A number here and its entry in the string table have to change together, since nothing in
// this header ties them to each other.
enum TextId : int {
  kTextUnknownName = 21525,
  kTextGaeb2000LogCaption = 21557,
  kTextGaeb2000LogHeading = 21558,
  kTextLogHeader = 21559,
  kTextLogDateTime = 21560,
  kTextLogPosition = 21561,
  // Entries are grouped by use rather than by number, so this one stands out of sequence among the
  // log texts. Each value is written out, and inserting or moving a line therefore shifts no other
  // number.
  kTextLogRepeated = 23078,
  kTextGaeb90LogCaption = 21562,
  kTextGaeb90LogHeading = 21563,
  kTextLogFilter = 21565,

  kTextNotAWorkingFile = 23000,
  kTextSaveFailed = 23001,
  kTextTryGaeb90 = 23002,
  kTextTryGaeb2000 = 23003,
  kTextNoAward = 23004,
  kTextPositionRecalculated = 23005,
  kTextSurchargeRecalculated = 23006,
  kTextExportFailed = 23007,
  kTextImportTitle = 23008,
  kTextExportTitle = 23010,
  kTextReading = 23012,
  kTextWriting = 23013,
  kTextWarning = 23014,
  kTextError = 23015,
  kTextD84CheckCaption = 23016,
  kTextD84CheckHeading = 23017,
  kTextD84NoAward = 23018,
  kTextD84NoAwardInfo = 23019,
  kTextD84NoCurrency = 23020,
  kTextD84NoBidderName = 23021,
  kTextD84NoBidderPostcode = 23022,
  kTextD84NoBidder = 23023,
  kTextD84NoLV = 23024,
  kTextD84NoUnitPrice = 23025,
  kTextD84NoSubQuantity = 23026,
  kTextD84NoSurchargeRate = 23027,
  kTextD84WarningsHeading = 23072,
  kTextD84BidAfterOpening = 23073,
  kTextD84EmptyBidderText = 23074,
  kTextD84NothingToSurcharge = 23075,
  kTextD84PricedWithoutQuantity = 23076,
  kTextD84ZeroPrice = 23077,
  kTextUntitled = 23030,
  kTextOpenFailed = 23031,
  kTextApplicationTitle = 23032,
  kTextInvalidNumber = 23040,
  kTextInvalidTimeUnit = 23041,
  kTextD84NoNumber = 23042,
  kTextD84TooLarge = 23043,
  kTextD84NotComputed = 23044,
  kTextItemPosition = 23045,
  kTextItemSurcharge = 23046,
  kTextItemSection = 23047,
  kTextItemLvTotals = 23048,
  kTextExportOverInput = 29550,
  kTextHeldBy = 29580,
  kTextHeldByUnknown = 29581,
  kTextNotSavedHeld = 29582,
  kTextCutShort = 29583,

  kTextX84Refused = 29061,
  kTextX84Forced = 29062,
  kTextXmlLogCaption = 29000,
  kTextXmlLogHeading = 29001,
};

// Takes a plain int rather than TextId, so numbers without a name here can be loaded too, as
// SystemReason does with 29560 for ENOSPC.
std::string DocText(int id);
// The system's reason for a failed file operation (an errno value), as one German sentence;
// "" for 0.
std::string SystemReason(int error);

}  // namespace kalvora::document
