// SPDX-License-Identifier: GPL-3.0-or-later
// The private data a tree read from GAEB DA XML carries beside its members, by name. Values
// are the XML's own text in UTF-8. An XML element without a member of its own is kept under
// "_" and its name ("_LumpSumItem" on a Position, "_NotOffered", "_BidComm", ...), an
// attribute of such an element as "_@" and its name.
#pragma once

namespace kalvora::xmldata {

// Below the top object: the header of the file read (version, namespace, phase, program).
inline constexpr const char* kHeader = "_GAEBXML";
inline constexpr const char* kVersion = "_Version";
inline constexpr const char* kNamespace = "_Namespace";
inline constexpr const char* kPhase = "_DP";

// @ID, @RNoPart and @RNoIndex of BoQ (LV), BoQCtgy (LVBereich), Item (Position), MarkupItem
// (ZuschlPosition), Remark (Hinweis), PerfDescr (AusfBeschr) and Description (Beschreibung).
inline constexpr const char* kId = "_ID";
inline constexpr const char* kRNoPart = "_RNoPart";
inline constexpr const char* kRNoIndex = "_RNoIndex";

// The XML text of a member, kept when the member could not hold all of it (a character
// Windows-1252 lacks, or more characters than the member takes): "_UTF8_" and the member's
// name. It is written back as long as the member still holds what the import made of it.
inline constexpr const char* kOriginalPrefix = "_UTF8_";

// One per text complement of a long text, in the order of the text's completions:
// "MarkLbl|Kind|ID|Type" (Kind "Owner" or "Bidder", Type "Dec", "Int" or empty).
inline constexpr const char* kComplement = "_Compl";

// On VergabeInfo: the BoQID of AwardInfo. On PrjInfo: PrjID, and UPFracDig, the decimals of
// unit prices.
inline constexpr const char* kBoQId = "_BoQID";
inline constexpr const char* kPrjId = "_PrjID";
inline constexpr const char* kUpFracDig = "_UPFracDig";
// On LVGlied: the alignment of an alphanumeric level.
inline constexpr const char* kAlignment = "_Alignment";

// Pricing properties. On the LV: its sections follow the XML's rule ("GAEB DA XML"): an
// alternative section that is not awarded is still priced and keeps its own total, which
// its parent does not add. On a ZuschlPosition: the markup type, whose "AllInCat" takes the
// items back to the start of the list or to the markup item before them (never that markup
// itself), and whose "ListInSubQty" takes a whole item where a part names no quantity.
inline constexpr const char* kPricingRules = "_PricingRules";
inline constexpr const char* kXmlRules = "GAEB DA XML";
inline constexpr const char* kMarkupType = "_MarkupType";
inline constexpr const char* kAllInCat = "AllInCat";
inline constexpr const char* kListInSubQty = "ListInSubQty";

// On a Position the bidder does not offer: "Yes".
inline constexpr const char* kNotOffered = "_NotOffered";

}  // namespace kalvora::xmldata
