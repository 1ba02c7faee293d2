// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaebxml/XmlNames.h"

#include <cstring>
#include <unordered_set>

namespace kalvora::gaebxml {

namespace {

// Reads and writes the names in a GAEB DA XML document whatever prefix its writer chose, and tells
// which edition of the format a namespace stands for. Elements are matched by the part after the
// prefix, so looking up a child goes through the same stripping that other code applies to a
// single node. Parsing and building a namespace share the base address below, so that what one
// writes the other recognises. The table of element names serves only the membership test, which
// turns it into a set.
constexpr std::string_view kBase = "http://www.gaeb.de/GAEB_DA_XML/";

// The element names of the award phases, their texts and their catalogue parts.
constexpr const char* kElements[] = {
    // Document, header and project
    "GAEB",
    "GAEBInfo",
    "Version",
    "VersDate",
    "Date",
    "Time",
    "ProgSystem",
    "ProgName",
    "Certific",
    "PrjInfo",
    "NamePrj",
    "PrjID",
    "LblPrj",
    "Descrip",
    "Cur",
    "CurLbl",
    "BidCommPerm",
    "AlterBidPerm",
    "UPFracDig",
    "CtlgAssign",
    "CtlgID",
    "CtlgCode",
    "CtlgType",
    "CtlgName",
    "Ctlg",
    "AddText",
    "OutlineAddText",
    "DetailAddText",
    // Award and parties
    "Award",
    "DP",
    "AwardInfo",
    "BoQID",
    "Cat",
    "SpecialType",
    "BidDate",
    "OpenDate",
    "OpenTime",
    "EvalEnd",
    "SubmLoc",
    "CnstStart",
    "CnstEnd",
    "ContrNo",
    "ContrDate",
    "AcceptType",
    "AcceptDate",
    "WarrDur",
    "WarrUnit",
    "WarrEnd",
    "PerformPcnt",
    "WarrantPcnt",
    "COInfo",
    "MaintInfo",
    "MastAgrInfo",
    "CashDiscount",
    "CashDiscDays",
    "CashDiscDate",
    "OWN",
    "CTR",
    "Requester",
    "CnstSite",
    "NotifSite",
    "Address",
    "DPNo",
    "AwardNo",
    "AcctRecNo",
    "AcctsPayNo",
    "BidderNo",
    "CntryType",
    "CntryName",
    "SectorType",
    "PrefBidType",
    "SCType",
    "InsAs",
    "Name1",
    "Name2",
    "Name3",
    "Name4",
    "Street",
    "PCode",
    "City",
    "Country",
    "ILN",
    "Contact",
    "Phone",
    "Fax",
    "Email",
    "VATID",
    "Bank",
    "WgChange",
    // LV
    "BoQ",
    "BoQInfo",
    "Name",
    "LblBoQ",
    "CPVCode",
    "CONo",
    "COStatus",
    "OutlCompl",
    "BoQBkdn",
    "Type",
    "LblBoQBkdn",
    "Length",
    "Num",
    "Alignment",
    "NoUPComps",
    "LblUPComp1",
    "LblUPComp2",
    "LblUPComp3",
    "LblUPComp4",
    "LblUPComp5",
    "LblUPComp6",
    "LblTime",
    "QtyDetermInfo",
    "BoQBody",
    "BoQCtgy",
    "LblTx",
    "ALNBGroupNo",
    "ALNBSerNo",
    "NotApplBoQ",
    "Accepted",
    "Itemlist",
    "Remark",
    "PerfDescr",
    "PerfNo",
    "PerfLbl",
    "LotGrp",
    "LotGrNo",
    "RefLotNo",
    "Totals",
    "Total",
    "DiscountPcnt",
    "DiscountAmt",
    "TotAfterDisc",
    "TotalLSUM",
    "VAT",
    "TotalNet",
    "TotalNetUpComp",
    "VATPart",
    "TotalNetPart",
    "VATAmount",
    "TotalGross",
    // Items
    "Item",
    "ALNGroupNo",
    "ALNSerNo",
    "Provis",
    "ProvisAccpt",
    "LumpSumItem",
    "HourIt",
    "KeyIt",
    "UPBkdn",
    "MarkupIt",
    "NotAppl",
    "RefDescr",
    "RefRNo",
    "RefPerfNo",
    "HoldOutType",
    "UseDur",
    "UseDurLblTime",
    "RefBaseItem",
    "QtyTBD",
    "Qty",
    "PredQty",
    "BillQty",
    "QtySplit",
    "QU",
    "Description",
    "SumDescr",
    "SubDescr",
    "SubDNo",
    "QtySpec",
    "UPSpec",
    "Product",
    "QtyDeterm",
    "NotOffered",
    "UP",
    "UP110",
    "UPComp1",
    "UPComp2",
    "UPComp3",
    "UPComp4",
    "UPComp5",
    "UPComp6",
    "UPFrom",
    "UPAvg",
    "UPTo",
    "UPWgFrom",
    "UPWgAvg",
    "UPWgTo",
    "IT",
    "PriceInfo",
    "TimeQu",
    "BidComm",
    "MarkupItem",
    "MarkupType",
    "MarkupSubQty",
    "RefItem",
    "SubQty",
    "ITMarkup",
    "Markup",
    // Texts
    "STLBBau",
    "StLNo",
    "WICNo",
    "CompleteText",
    "ComplTSA",
    "ComplTSB",
    "DetailTxt",
    "OutlineText",
    "OutlTSA",
    "OutlTxt",
    "TextOutlTxt",
    "Text",
    "Style",
    "attachment",
    "p",
    "div",
    "span",
    "ul",
    "ol",
    "li",
    "table",
    "tr",
    "td",
    "th",
    "br",
    "page",
    "image",
    "Image",
    "TextComplement",
    "ComplCaption",
    "ComplBody",
    "ComplBodyDec",
    "ComplBodyInt",
    "ComplTail",
};

}  // namespace

// The view runs to the end of the name, so its data() is also a zero-terminated string, and
// RichText.cpp relies on that when it passes it to strcmp. It points into the document's own
// memory and must not outlive it. A null node has an empty name in pugixml and gives an empty
// view.
std::string_view Local(pugi::xml_node node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// Looks at direct children only and compares with case. Without a match the result is a null node,
// which tests false, so callers can write the lookup as a condition.
pugi::xml_node ChildNamed(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Local(c) == local) return c;
  return {};
}

Namespace ParseNamespace(std::string_view uri) {
  Namespace ns;
  // substr shortens its count on a short uri instead of throwing, so any input may come in here,
  // and remove_prefix runs only once the base is known to be there.
  if (uri.substr(0, kBase.size()) != kBase) return ns;
  uri.remove_prefix(kBase.size());
  if (uri == "200407") {
    ns.kind = Namespace::kShared;
    return ns;
  }
  // "DA84/3.3"
  if (uri.size() == 8 && uri.substr(0, 2) == "DA" && uri[4] == '/' && uri[6] == '.' && uri[5] >= '0' && uri[5] <= '9' &&
      uri[7] >= '0' && uri[7] <= '9' && uri[2] >= '0' && uri[2] <= '9' && uri[3] >= '0' && uri[3] <= '9') {
    // The length is tested first, which keeps the indexes in range. For "DA84/3.3" the phase is
    // the two characters from 2, "84", and the version the three from 5, "3.3". Any other form,
    // such as a trailing slash, leaves the kind kUnknown and both strings empty.
    ns.kind = Namespace::kPhase;
    ns.phase = uri.substr(2, 2);
    ns.version = uri.substr(5, 3);
  }
  return ns;
}

// Builds only the form with a phase, so "84" and "3.3" end in "DA84/3.3". The arguments are not
// checked: ParseNamespace reads the result back only for a two-digit phase and a version of digit,
// point, digit.
std::string PhaseNamespace(std::string_view phase, std::string_view version) {
  return std::string(kBase) + "DA" + std::string(phase) + "/" + std::string(version);
}

bool IsKnownElement(std::string_view name) {
  // Built on the first call and kept. The views may stay in the set because they point at string
  // literals, which live as long as the program. Lookup is by exact case and without prefix, so
  // pass the name through Local first.
  static const std::unordered_set<std::string_view> known(std::begin(kElements), std::end(kElements));
  return known.count(name) != 0;
}

}  // namespace kalvora::gaebxml
