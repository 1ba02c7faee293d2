// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA XML import: the file is parsed into one DOM in its own buffer (pugixml, which
// neither expands entities nor loads anything from outside), then each element is mapped
// onto the object of the same meaning in the tree. What has no member of its own is kept as
// private data where it stood. The LV body is freed from the DOM as it is taken over.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "gaebxml/GaebXml.h"
#include "gaebxml/RichText.h"
#include "gaebxml/XmlData.h"
#include "gaebxml/XmlNames.h"
#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/Decimal.h"
#include "toolbox/InputFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

using gaebxml::ChildNamed;
using gaebxml::Local;

// Message texts (string table numbers, also the message codes).
enum Text : int {
  kNotWellFormed = 29002,
  kNotGaeb = 29003,
  kUnknownNamespace = 29004,
  kPhaseMismatch = 29005,
  kVersionMismatch = 29006,
  kUnknownElement = 29007,
  kNot1252 = 29008,
  kDoctype = 29009,
  kTooDeep = 29010,
  kTooLong = 29011,
  kImageLeftOut = 29012,
  kUnresolvedRef = 29013,
  kOddBreakdown = 29014,
  kUnsupportedVersion = 29015,
  kNotRead = 29016,  // the code of the file loader's own messages
  kReasonIo = 29020,
  kLeftOutDeep = 29040,
  kDataDropped = 29041,
  kPartCut = 29042,
  kIdTooLong = 29043,
  kDuplicateId = 29044,
  kDuplicateOz = 29045,
  kPhaseOther = 29046,
  kPhaseBid = 29047,
  kNotADecimal = 29048,
  kNoQuantity = 29049,
};

// Sections nest no deeper than this (the formats know five levels), and the walk over the
// body (sections, their bodies and item lists) no deeper than kMaxWalkDepth; what lies deeper
// is left out, so no later walk over the tree meets a chain it cannot handle.
constexpr int kMaxSectionDepth = 32;
constexpr std::size_t kMaxWalkDepth = 3 * kMaxSectionDepth;
// Private data kept for elements without members nests no deeper than this below them.
constexpr int kMaxKeepDepth = 16;
// Such data is kept up to this size a value and this size in all (the file's texts have
// limits of their own).
constexpr std::size_t kMaxKeptValue = std::size_t(1) << 16;
constexpr std::size_t kMaxKeptTotal = std::size_t(1) << 24;
// An OZ part longer than the formats allow (14 characters) is cut to that length.
constexpr std::size_t kMaxPartLength = 14;
// An ID longer than this is no ID of a real file; it is not kept.
constexpr std::size_t kMaxIdLength = 256;

// How an element's text becomes a member's value.
enum class Conv {
  kText,       // UTF-8 to 1252, cut to the member's length (the original is kept beside it)
  kNumber,     // xs:decimal: "." becomes the tree's ","
  kDate,       // yyyy-mm-dd to dd.mm.yyyy
  kTime,       // hh:mm:ss to hh:mm
  kYes,        // "Yes" to "J"; anything else sets nothing
  kYesNo,      // "Yes" to "J", "No" to "N"
  kRich,       // a formatted text (LblTx, Descrip, ...)
  kProvis,     // WithTotal / WithoutTotal to the Bedarf letters M / E
  kRefDescr,   // Ref / Rep to B / W
  kOutlCompl,  // AllTxt / OutTxt / DetailTxt to KurzLang 1 / 2 / 3
  kWarrUnit,   // Years / Months to Jahre / Monate
  kDigits,     // the leading digits only (DP "83Z" gives 83)
};

struct Field {
  const char* xml;
  MemberId member;
  Conv conv;
};

constexpr Field kGaebInfoFields[] = {
    {"ProgSystem", members::GAEBInfo::ProgSystem, Conv::kText},
    {"ProgName", members::GAEBInfo::ProgName, Conv::kText},
};

constexpr Field kPrjInfoFields[] = {
    {"NamePrj", members::PrjInfo::Name, Conv::kText},      {"LblPrj", members::PrjInfo::Bez, Conv::kText},
    {"Descrip", members::PrjInfo::Beschreib, Conv::kRich}, {"Cur", members::PrjInfo::Wae, Conv::kText},
    {"CurLbl", members::PrjInfo::WaeBez, Conv::kText},
};

constexpr Field kAwardInfoFields[] = {
    {"Cur", members::VergabeInfo::Wae, Conv::kText},
    {"CurLbl", members::VergabeInfo::WaeBez, Conv::kText},
    {"BidDate", members::VergabeInfo::AngebDatum, Conv::kDate},
    {"OpenDate", members::VergabeInfo::ErDatum, Conv::kDate},
    {"OpenTime", members::VergabeInfo::ErUhrzeit, Conv::kTime},
    {"EvalEnd", members::VergabeInfo::ZusEnde, Conv::kDate},
    {"SubmLoc", members::VergabeInfo::AbgabeOrt, Conv::kText},
    {"CnstStart", members::VergabeInfo::AusfBeginn, Conv::kDate},
    {"CnstEnd", members::VergabeInfo::AusfEnde, Conv::kDate},
    {"ContrNo", members::VergabeInfo::AuftrNr, Conv::kText},
    {"ContrDate", members::VergabeInfo::AuftrDatum, Conv::kDate},
    {"AcceptType", members::VergabeInfo::AbnahmeArt, Conv::kText},
    {"AcceptDate", members::VergabeInfo::AbnahmeDatum, Conv::kDate},
    {"WarrDur", members::VergabeInfo::GwlDauer, Conv::kNumber},
    {"WarrUnit", members::VergabeInfo::GwlEinheit, Conv::kWarrUnit},
    {"WarrEnd", members::VergabeInfo::GwlEnde, Conv::kDate},
    {"PerformPcnt", members::VergabeInfo::AusfProz, Conv::kNumber},
    {"WarrantPcnt", members::VergabeInfo::GwlProz, Conv::kNumber},
};

// OWN and CTR share their elements as far as they have them.
constexpr Field kPartyFields[] = {
    {"DPNo", members::AN::DVNr, Conv::kText},
    {"AwardNo", members::AN::VergNr, Conv::kText},
    {"AcctRecNo", members::AG::DebitorNr, Conv::kText},
    {"AcctsPayNo", members::AN::KreditorNr, Conv::kText},
    {"BidderNo", members::AN::BieterNr, Conv::kText},
    {"CntryType", members::AN::ArtStaat, Conv::kText},
    {"CntryName", members::AN::NameStaat, Conv::kText},
    {"SectorType", members::AN::ArtBranche, Conv::kText},
    {"PrefBidType", members::AN::ArtBevBew, Conv::kNumber},
    {"SCType", members::AN::ArtNU, Conv::kNumber},
};

constexpr Field kAddressFields[] = {
    {"Name1", members::Adresse::Name1, Conv::kText},    {"Name2", members::Adresse::Name2, Conv::kText},
    {"Name3", members::Adresse::Name3, Conv::kText},    {"Name4", members::Adresse::Name4, Conv::kText},
    {"Street", members::Adresse::Strasse, Conv::kText}, {"PCode", members::Adresse::PLZ, Conv::kText},
    {"City", members::Adresse::Ort, Conv::kText},       {"Country", members::Adresse::LandBez, Conv::kText},
    {"ILN", members::Adresse::ILN, Conv::kText},        {"Contact", members::Adresse::AnsprPartner, Conv::kText},
    {"Phone", members::Adresse::Telefon, Conv::kText},  {"Fax", members::Adresse::Fax, Conv::kText},
    {"Email", members::Adresse::Email, Conv::kText},    {"VATID", members::Adresse::UStIdent, Conv::kText},
};

constexpr Field kBoQInfoFields[] = {
    {"Name", members::LVInfo::Name, Conv::kText},
    {"LblBoQ", members::LVInfo::Bez, Conv::kText},
    {"Date", members::LVInfo::Datum, Conv::kDate},
    {"OutlCompl", members::LVInfo::KurzLang, Conv::kOutlCompl},
    {"NoUPComps", members::LVInfo::AnzEPAnteile, Conv::kNumber},
    {"LblUPComp1", members::LVInfo::BezEPAnteil1, Conv::kText},
    {"LblUPComp2", members::LVInfo::BezEPAnteil2, Conv::kText},
    {"LblUPComp3", members::LVInfo::BezEPAnteil3, Conv::kText},
    {"LblUPComp4", members::LVInfo::BezEPAnteil4, Conv::kText},
    {"LblUPComp5", members::LVInfo::BezEPAnteil5, Conv::kText},
    {"LblUPComp6", members::LVInfo::BezEPAnteil6, Conv::kText},
    {"LblTime", members::LVInfo::BezZeit, Conv::kText},
};

constexpr Field kTotalsFields[] = {
    {"Total", members::LVBereich::Summe, Conv::kNumber},
    {"DiscountPcnt", members::LVBereich::NachlassProz, Conv::kNumber},
    {"DiscountAmt", members::LVBereich::NachlassAbs, Conv::kNumber},
    {"TotAfterDisc", members::LVBereich::SummeNachNL, Conv::kNumber},
    {"TotalLSUM", members::LVBereich::SummePsch, Conv::kNumber},
    {"VAT", members::LVBereich::USt, Conv::kNumber},
    {"TotalGross", members::LVBereich::SummeBrutto, Conv::kNumber},
};

constexpr Field kCtgyFields[] = {
    {"LblTx", members::LVBereich::Bez, Conv::kRich},
    {"ALNBGroupNo", members::LVBereich::ZZVGruppeNr, Conv::kNumber},
    {"ALNBSerNo", members::LVBereich::ZZVLfdNr, Conv::kNumber},
    {"NotApplBoQ", members::LVBereich::Entf, Conv::kYes},
};

// Item and MarkupItem; a class without the member keeps the element as private data.
constexpr Field kItemFields[] = {
    {"ALNGroupNo", members::Position::ZZGruppeNr, Conv::kNumber},
    {"ALNSerNo", members::Position::ZZLfdNr, Conv::kNumber},
    {"Provis", members::Position::Bedarf, Conv::kProvis},
    {"ProvisAccpt", members::Position::BedarfAuftr, Conv::kYes},
    {"NotAppl", members::Position::Entf, Conv::kYes},
    {"HourIt", members::Position::StPos, Conv::kYes},
    {"KeyIt", members::Position::SPos, Conv::kYes},
    {"UPBkdn", members::Position::EPAufgl, Conv::kYes},
    {"MarkupIt", members::Position::Bezuschl, Conv::kYes},
    {"CONo", members::Position::NachtrNr, Conv::kNumber},
    {"COStatus", members::Position::NachtrStatus, Conv::kText},
    {"RefDescr", members::Position::BezugBeschr, Conv::kRefDescr},
    {"QtyTBD", members::Position::FrMenge, Conv::kYes},
    {"Qty", members::Position::Menge, Conv::kNumber},
    {"BillQty", members::Position::ReMenge, Conv::kNumber},
    {"QU", members::Position::ME, Conv::kText},
    {"SumDescr", members::Position::LeitBeschr, Conv::kYes},
    {"UP", members::Position::EP, Conv::kNumber},
    {"UP110", members::Position::EP110, Conv::kNumber},
    {"UPComp1", members::Position::EPAnteil1, Conv::kNumber},
    {"UPComp2", members::Position::EPAnteil2, Conv::kNumber},
    {"UPComp3", members::Position::EPAnteil3, Conv::kNumber},
    {"UPComp4", members::Position::EPAnteil4, Conv::kNumber},
    {"UPComp5", members::Position::EPAnteil5, Conv::kNumber},
    {"UPComp6", members::Position::EPAnteil6, Conv::kNumber},
    {"DiscountPcnt", members::Position::NachlassProz, Conv::kNumber},
    {"UPFrom", members::Position::EPVon, Conv::kNumber},
    {"UPAvg", members::Position::EPMittel, Conv::kNumber},
    {"UPTo", members::Position::EPBis, Conv::kNumber},
    {"UPWgFrom", members::Position::EPLohnVon, Conv::kNumber},
    {"UPWgAvg", members::Position::EPLohnMittel, Conv::kNumber},
    {"UPWgTo", members::Position::EPLohnBis, Conv::kNumber},
    {"IT", members::Position::GB, Conv::kNumber},
    {"PriceInfo", members::Position::PreisInfo, Conv::kNumber},
    {"TimeQu", members::Position::Zeit, Conv::kNumber},
    {"ITMarkup", members::ZuschlPosition::GBZuschl, Conv::kNumber},
    {"Markup", members::ZuschlPosition::Zuschlag, Conv::kNumber},
};

constexpr Field kSubDescrFields[] = {
    {"SubDNo", members::UnterBeschr::UbNr, Conv::kNumber},
    {"QtySpec", members::UnterBeschr::MeAng, Conv::kYes},
    {"QtyTBD", members::UnterBeschr::FrMenge, Conv::kYes},
    {"Qty", members::UnterBeschr::Menge, Conv::kNumber},
    {"QU", members::UnterBeschr::ME, Conv::kText},
    {"UPSpec", members::UnterBeschr::EPAng, Conv::kYes},
    {"UPBkdn", members::UnterBeschr::EPAufgl, Conv::kYes},
    {"UP", members::UnterBeschr::EP, Conv::kNumber},
    {"UPComp1", members::UnterBeschr::EPAnteil1, Conv::kNumber},
    {"UPComp2", members::UnterBeschr::EPAnteil2, Conv::kNumber},
    {"UPComp3", members::UnterBeschr::EPAnteil3, Conv::kNumber},
    {"UPComp4", members::UnterBeschr::EPAnteil4, Conv::kNumber},
    {"UPComp5", members::UnterBeschr::EPAnteil5, Conv::kNumber},
    {"UPComp6", members::UnterBeschr::EPAnteil6, Conv::kNumber},
};

template <std::size_t N>
const Field* FindField(const Field (&table)[N], std::string_view name) {
  for (const Field& f : table)
    if (name == f.xml) return &f;
  return nullptr;
}

// The text of a simple element: its character data, ends trimmed.
std::string_view ValueOf(pugi::xml_node n) { return TrimWhitespace(n.child_value()); }

bool IsYes(std::string_view s) { return s == "J"; }

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string DateFromXml(std::string_view v) {
  if (v.size() >= 10 && IsDigits(v.substr(0, 4)) && v[4] == '-' && IsDigits(v.substr(5, 2)) && v[7] == '-' &&
      IsDigits(v.substr(8, 2)))
    return std::string(v.substr(8, 2)) + "." + std::string(v.substr(5, 2)) + "." + std::string(v.substr(0, 4));
  return std::string(v);
}

std::string TimeFromXml(std::string_view v) { return std::string(v.size() >= 5 && v[2] == ':' ? v.substr(0, 5) : v); }

// The line index of a file: the offsets at which its lines begin, taken before the file is
// parsed in place (which changes its bytes).
class Lines {
 public:
  explicit Lines(std::string_view data) {
    // Files of 4 GiB and more get no positions; four bytes a line keep the index small.
    if (data.size() >= (std::size_t(1) << 32)) return;
    starts_.reserve(data.size() / 32);
    starts_.push_back(0);
    // Lines end in LF or CR LF; a file without any LF (old Mac files) ends its lines in CR.
    const char end = std::memchr(data.data(), '\n', data.size()) ? '\n' : '\r';
    for (const char* p = data.data();
         (p = static_cast<const char*>(std::memchr(p, end, data.data() + data.size() - p)));)
      starts_.push_back(static_cast<std::uint32_t>(++p - data.data()));
  }
  // 0-based line and column of a byte offset; -1 when unknown. The import asks in the
  // order of the file, so the search starts at the line found last.
  void At(std::ptrdiff_t offset, int& line, int& column) const {
    line = column = -1;
    if (offset < 0 || starts_.empty()) return;
    const auto at = static_cast<std::uint64_t>(offset);
    std::size_t l = last_;
    if (starts_[l] > at) l = 0;
    for (int step = 0; step < 8 && l + 1 < starts_.size() && starts_[l + 1] <= at; ++step) ++l;
    if (l + 1 < starts_.size() && starts_[l + 1] <= at)
      l = static_cast<std::size_t>(std::upper_bound(starts_.begin() + l, starts_.end(), at) - starts_.begin()) - 1;
    last_ = l;
    line = static_cast<int>(l);
    column = static_cast<int>(at - starts_[l]);
  }

 private:
  std::vector<std::uint32_t> starts_;
  mutable std::size_t last_ = 0;
};

// Where an element stood, kept for a message raised after the element was freed: its offset
// in the file and its local name (both taken from the file's buffer, which outlives the DOM).
struct Spot {
  std::ptrdiff_t offset = -1;
  std::string_view name;
};

Spot SpotOf(pugi::xml_node n) { return n ? Spot{n.offset_debug(), Local(n)} : Spot{}; }

// Frees an element and everything inside it from the DOM, leaves first: pugixml frees a
// subtree by recursion, which an element nested deep enough would take the stack with.
void FreeElement(pugi::xml_node element) {
  for (pugi::xml_node c = element;;) {
    while (pugi::xml_node down = c.first_child()) c = down;
    if (c == element) break;
    pugi::xml_node up = c.parent();
    up.remove_child(c);
    c = up;
  }
  element.parent().remove_child(element);
}

// A level of the OZ mask.
struct Level {
  std::string type;  // Lot, BoQLevel, Item, Index
  int length = 0;
  bool numeric = true;
  bool right = false;  // alphanumeric parts aligned right
};

class Importer {
 public:
  Importer(GaebTree& tree, const Lines& lines, std::size_t size, ProgressSink* sink)
      : tree_(tree), lines_(lines), size_(size), sink_(sink) {}

  int Run(pugi::xml_document& doc, const pugi::xml_parse_result& parsed);

 private:
  // Messages
  void Raise(int severity, int text, pugi::xml_node at, GaebNode* node, std::string_view a1 = {},
             std::string_view a2 = {}, std::string_view a3 = {}) {
    Raise(severity, text, SpotOf(at), node, a1, a2, a3);
  }
  void Raise(int severity, int text, Spot at, GaebNode* node, std::string_view a1 = {}, std::string_view a2 = {},
             std::string_view a3 = {});
  void Place(GaebNode& node, pugi::xml_node at);
  void Progress(pugi::xml_node at);

  // Values
  void SetField(GaebObject& o, const Field& f, pugi::xml_node n);
  void SetText(GaebObject& o, MemberId member, std::string_view utf8, bool multiLine);
  // Keeps the XML text of a member that could not hold all its characters, and says so.
  void KeepOriginal(GaebObject& o, MemberId member, std::string_view utf8);
  void SetRich(GaebObject& o, MemberId member, pugi::xml_node n, std::vector<gaebxml::Complement>* complements);
  template <std::size_t N>
  bool TryField(GaebObject& o, const Field (&table)[N], pugi::xml_node n);

  // Private data
  void KeepValue(GaebObject& o, std::string_view name, std::string_view value);
  // The same with the name's id in the tree's pool, for the names every item has.
  void KeepValue(GaebObject& o, int nameId, std::string_view value);
  void Keep(GaebObject& o, pugi::xml_node n, int depth);
  void KeepAttributes(GaebObject& o, pugi::xml_node n, std::initializer_list<const char*> mapped);
  bool KeepData(GaebObject& o, std::string_view name, std::string_view value, pugi::xml_node at);
  void Unmapped(GaebObject& o, pugi::xml_node n);

  GaebObject* Child(GaebObject& parent, KindId kind, pugi::xml_node at);
  // Frees a part of the DOM the walk is done with; now and then the heap's free pages go back
  // to the system, which the allocator would otherwise keep for itself (the tree's memory
  // does not come from it).
  void Free(pugi::xml_node element);

  // The document
  void Header(pugi::xml_node root);
  void KeepHeader();
  void GaebInfo(pugi::xml_node n);
  void PrjInfo(pugi::xml_node n);
  void AddText(GaebObject& owner, pugi::xml_node n);
  void Award(pugi::xml_node n);
  void AwardInfo(GaebObject& vergabe, pugi::xml_node n);
  void Party(GaebObject& vergabe, KindId kind, pugi::xml_node n);
  void Address(GaebObject& owner, pugi::xml_node n);
  void BoQ(GaebObject& vergabe, pugi::xml_node n);
  void BoQInfo(GaebObject& info, pugi::xml_node n);
  void Breakdown(GaebObject& info, pugi::xml_node n);
  void Totals(GaebObject& target, pugi::xml_node n);
  void Body(GaebObject& lv, pugi::xml_node body);
  void LeaveOut(pugi::xml_node n, GaebObject& owner);
  void Accepted(GaebObject& o, pugi::xml_node accepted, bool item);
  void Item(GaebObject& parent, pugi::xml_node n, const std::string& oz, int depth, bool markup);
  void Remark(GaebObject& parent, pugi::xml_node n);
  void PerfDescr(GaebObject& parent, pugi::xml_node n);
  void SubDescr(GaebObject& position, pugi::xml_node n);
  void Description(GaebObject& owner, pugi::xml_node n);
  void CompleteText(GaebObject& text, pugi::xml_node n);
  void OutlineText(GaebObject& text, pugi::xml_node n);
  void Ids(GaebObject& o, pugi::xml_node n, std::string_view padded = {}, bool item = false);
  std::string Part(pugi::xml_node n, int depth, bool item);
  std::string_view OzAttribute(pugi::xml_node n, const char* name);
  void ResolveReferences();
  void ReportDuplicateIds();
  void CurrencyFromProject();
  void NoteOz(GaebObject& o, pugi::xml_node at);

  GaebTree& tree_;
  const Lines& lines_;
  std::size_t size_;
  ProgressSink* sink_;
  std::unordered_set<std::string> reportedUnknown_;
  std::unordered_set<std::string> reportedDropped_;
  std::size_t keptBytes_ = 0;
  bool reportedKeepDepth_ = false;
  // What lay too deep to be taken over: where it began, and how much it held.
  Spot leftOutAt_;
  GaebObject* leftOutOwner_ = nullptr;
  long long leftOutSections_ = 0, leftOutItems_ = 0;
  bool reportedPartCut_ = false;
  std::vector<Level> levels_;
  std::string version_;
  std::string namespace_;
  std::string phase_;
  bool bid_ = false;    // the file is a bid (X84)
  int itemLength_ = 0;  // of the mask's item level
  gaebxml::RichText rich_;
  std::string text_;
  // Name ids of the private elements every item has.
  int idName_ = tree_.Names().Intern(xmldata::kId);
  int partName_ = tree_.Names().Intern(xmldata::kRNoPart);
  int indexName_ = tree_.Names().Intern(xmldata::kRNoIndex);
  std::size_t items_ = 0;
  std::size_t freed_ = 0;

  // The objects by ID (texts of the file's buffer, which outlives them), and the references
  // to them. Items are freed from the DOM once taken over, so what is kept for later says
  // where it stood as a Spot.
  struct Identified {
    std::string_view id;
    GaebObject* object;
    Spot at;
  };
  std::vector<Identified> ids_;
  // The OZ of every section and item with the offset where it was first seen; the keys are
  // the OZ values in the tree, which the import sets once and does not change.
  std::unordered_map<std::string_view, std::ptrdiff_t> ozs_;
  struct Reference {
    GaebObject* object;
    MemberId member;
    std::string id;
    bool execution;  // RefPerfNo: the AusfNr, else the OZ
    Spot at;
  };
  std::vector<Reference> references_;
};

void Importer::Raise(int severity, int text, Spot at, GaebNode* node, std::string_view a1, std::string_view a2,
                     std::string_view a3) {
  int line = -1, column = -1;
  lines_.At(at.offset, line, column);
  RaiseFormatted(&tree_, node, severity, text, line, column, std::string(at.name), resources::LoadString(text),
                 Utf8ToCp1252(a1), Utf8ToCp1252(a2), Utf8ToCp1252(a3));
}

void Importer::Place(GaebNode& node, pugi::xml_node at) {
  int line, column;
  lines_.At(at.offset_debug(), line, column);
  node.SetPosition(line, column);
}

void Importer::Progress(pugi::xml_node at) {
  if (!sink_ || ++items_ % 1024 != 0 || size_ == 0) return;
  const std::ptrdiff_t offset = at.offset_debug();
  if (offset >= 0)
    sink_->SetPosition(static_cast<int>(static_cast<long long>(offset) * 100 / static_cast<long long>(size_)));
}

// ---------------------------------------------------------------------------------------
// Values

void Importer::SetText(GaebObject& o, MemberId member, std::string_view utf8, bool multiLine) {
  GaebElement* e = o.Member(member);
  if (!e) return;
  std::string& text = text_;
  text.clear();
  const bool exact = Utf8ToCp1252Lossy(utf8, text);
  bool cut = false;
  if (!multiLine) {
    const int max = e->MaxLength();
    if (max > 0 && text.size() > static_cast<std::size_t>(max)) {
      text.resize(static_cast<std::size_t>(max));
      cut = true;
    }
  }
  if (!exact)
    KeepOriginal(o, member, utf8);
  else if (cut)
    KeepValue(o, std::string(xmldata::kOriginalPrefix) + member.name, utf8);
  e->SetText(std::string_view(text));
}

void Importer::KeepOriginal(GaebObject& o, MemberId member, std::string_view utf8) {
  KeepValue(o, std::string(xmldata::kOriginalPrefix) + member.name, utf8);
  RaiseFormatted(&tree_, &o, kWarning, kNot1252, o.Line(), o.Column(), member.name, resources::LoadString(kNot1252),
                 o.Path() + "." + member.name);
}

void Importer::SetRich(GaebObject& o, MemberId member, pugi::xml_node n,
                       std::vector<gaebxml::Complement>* complements) {
  // One buffer for every text of the file, which gets the tree's text at once; only a text
  // with characters 1252 lacks is collected a second time, as the original to keep.
  gaebxml::RichText& rich = rich_;
  rich.cp1252 = true;
  rich.text.clear();
  rich.complements.clear();
  rich.images.clear();
  rich.lossy = rich.tooDeep = rich.truncated = false;
  gaebxml::CollectText(n, rich);
  auto where = [&] { return Cp1252ToUtf8(o.Path() + "." + member.name); };
  if (rich.tooDeep) Raise(kWarning, kTooDeep, n, &o, Local(n));
  if (rich.truncated) Raise(kWarning, kTooLong, n, &o, where(), std::to_string(gaebxml::kMaxTextBytes));
  for (const std::string& image : rich.images) Raise(kNote, kImageLeftOut, n, &o, image, where());
  GaebElement* e = o.Member(member);
  if (!e) return;
  if (rich.lossy) {
    gaebxml::RichText original;
    gaebxml::CollectText(n, original);
    KeepOriginal(o, member, original.text);
  }
  e->SetText(std::string_view(rich.text));
  if (complements) *complements = std::move(rich.complements);
}

void Importer::SetField(GaebObject& o, const Field& f, pugi::xml_node n) {
  const std::string_view v = ValueOf(n);
  auto set = [&](std::string_view value) {
    if (GaebElement* e = o.Member(f.member)) e->SetText(value);
  };
  switch (f.conv) {
    case Conv::kText: SetText(o, f.member, v, false); break;
    case Conv::kRich: SetRich(o, f.member, n, nullptr); break;
    case Conv::kNumber: {
      if (v.empty()) break;
      // xs:decimal only: "1e3", "1,5" or "12 m" are no amount of the file's, and never a
      // number the program guessed.
      if (!Decimal::ParseXml(v).IsValid()) {
        Raise(kWarning, kNotADecimal, n, &o, v, Cp1252ToUtf8(o.Path()) + "." + f.member.name);
        break;
      }
      std::string number(v);
      std::replace(number.begin(), number.end(), '.', ',');
      set(number);
      break;
    }
    case Conv::kDigits: {
      std::size_t end = 0;
      while (end < v.size() && v[end] >= '0' && v[end] <= '9') ++end;
      set(v.substr(0, end));
      break;
    }
    case Conv::kDate: set(DateFromXml(v)); break;
    case Conv::kTime: set(TimeFromXml(v)); break;
    case Conv::kYes:
      if (v == "Yes") set("J");
      break;
    case Conv::kYesNo:
      if (v == "Yes" || v == "No") set(v == "Yes" ? "J" : "N");
      break;
    case Conv::kProvis:
      if (v == "WithTotal" || v == "WithoutTotal") set(v == "WithTotal" ? "M" : "E");
      break;
    case Conv::kRefDescr:
      if (v == "Ref" || v == "Rep") set(v == "Ref" ? "B" : "W");
      break;
    case Conv::kOutlCompl: set(v == "OutTxt" ? "2" : v == "DetailTxt" ? "3" : "1"); break;
    case Conv::kWarrUnit: set(v == "Years" ? "Jahre" : v == "Months" ? "Monate" : std::string(v)); break;
  }
}

// The field of the table for n, when there is one and o's class has its member.
template <std::size_t N>
bool Importer::TryField(GaebObject& o, const Field (&table)[N], pugi::xml_node n) {
  const Field* f = FindField(table, Local(n));
  if (!f || o.MemberIndex(f->member) < 0) return false;
  SetField(o, *f, n);
  return true;
}

// ---------------------------------------------------------------------------------------
// Private data

void Importer::KeepValue(GaebObject& o, std::string_view name, std::string_view value) {
  KeepValue(o, tree_.Names().Intern(name), value);
}

void Importer::KeepValue(GaebObject& o, int nameId, std::string_view value) {
  GaebElement* e = tree_.NewElement(KindType(KindRaw));
  if (!e) return;
  e->SetParent(&o);
  e->SetNameId(nameId);
  e->SetText(value);  // lists the element in o, which owns it from here on
  if (!o.FirstPrivateElement()) o.SetFirstPrivateElement(e);
}

void Importer::KeepAttributes(GaebObject& o, pugi::xml_node n, std::initializer_list<const char*> mapped) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name.substr(0, 5) == "xmlns") continue;
    bool known = false;
    for (const char* m : mapped) known = known || name == m;
    if (!known) KeepData(o, std::string("_@").append(name), a.value(), n);
  }
}

// Data without a member is kept up to a size: a value beyond kMaxKeptValue, or anything once
// the file's kept data reached kMaxKeptTotal, is dropped and named in a warning (one per
// name), as a cut value would be a corrupt one.
bool Importer::KeepData(GaebObject& o, std::string_view name, std::string_view value, pugi::xml_node at) {
  if (value.size() <= kMaxKeptValue && keptBytes_ + value.size() <= kMaxKeptTotal) {
    keptBytes_ += value.size();
    KeepValue(o, name, value);
    return true;
  }
  if (reportedDropped_.emplace(name).second) {
    const std::string where =
        Cp1252ToUtf8(o.Path()) + "." + std::string(name.substr(name.substr(0, 2) == "_@" ? 2 : 1));
    Raise(kWarning, kDataDropped, at, &o, where, std::to_string(value.size()),
          std::to_string(value.size() > kMaxKeptValue ? kMaxKeptValue : kMaxKeptTotal));
  }
  return false;
}

// An element without a member: a simple one as a private element "_Name", one with
// attributes or elements inside as a private object of that name.
void Importer::Keep(GaebObject& o, pugi::xml_node n, int depth) {
  std::string name(1, '_');
  name += Local(n);
  bool simple = !n.first_attribute();
  for (pugi::xml_node c = n.first_child(); c && simple; c = c.next_sibling()) simple = c.type() != pugi::node_element;
  if (simple) {
    KeepData(o, name, n.child_value(), n);
    return;
  }
  if (depth >= kMaxKeepDepth) {
    if (!reportedKeepDepth_) Raise(kWarning, kTooDeep, n, &o, Local(n));
    reportedKeepDepth_ = true;
    return;
  }
  GaebObject* kept = tree_.NewObject(catalogue::UnknownObjectClass());
  if (!kept) return;
  kept->SetParent(&o);
  kept->SetName(name);
  int line, column;
  lines_.At(n.offset_debug(), line, column);
  if (!AddChild(o, name, *kept, line, column)) {
    tree_.Destroy(kept);
    return;
  }
  KeepAttributes(*kept, n, {});
  // The text before the first child is the element's own value (see Parse).
  if (*n.value()) KeepData(*kept, "_text", n.value(), n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element)
      Keep(*kept, c, depth + 1);
    else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      KeepData(*kept, "_text", c.value(), c);
  }
}

// What the mapping does not take: kept, and reported once per name unless the formats know it.
void Importer::Unmapped(GaebObject& o, pugi::xml_node n) {
  if (n.type() != pugi::node_element) return;
  const std::string_view name = Local(n);
  if (!gaebxml::IsKnownElement(name) && reportedUnknown_.emplace(name).second)
    Raise(kWarning, kUnknownElement, n, &o, name);
  Keep(o, n, 0);
}

GaebObject* Importer::Child(GaebObject& parent, KindId kind, pugi::xml_node at) {
  GaebObject* child = parent.CreateChild(kind);
  if (child) Place(*child, at);
  return child;
}

void Importer::Free(pugi::xml_node element) {
  FreeElement(element);
#if defined(__GLIBC__)
  if (++freed_ % 2048 == 0) malloc_trim(0);
#endif
}

// ---------------------------------------------------------------------------------------
// Header, project, award and parties

void Importer::Header(pugi::xml_node root) {
  // The namespace of the root, with or without a prefix.
  std::string xmlns = "xmlns";
  if (const char* colon = std::strchr(root.name(), ':')) xmlns += ":" + std::string(root.name(), colon);
  const std::string ns(TrimWhitespace(root.attribute(xmlns.c_str()).value()));
  const std::string_view declared = ValueOf(ChildNamed(ChildNamed(root, "GAEBInfo"), "Version"));
  const std::string_view dp = ValueOf(ChildNamed(ChildNamed(root, "Award"), "DP"));
  gaebxml::Namespace parsed = gaebxml::ParseNamespace(ns);
  if (parsed.kind == gaebxml::Namespace::kShared) {
    // 3.0 and 3.1 share one namespace; GAEBInfo tells them apart.
    version_ = declared == "3.0" ? "3.0" : "3.1";
    if (declared != "3.0" && declared != "3.1") Raise(kWarning, kVersionMismatch, root, nullptr, declared, ns);
  } else if (parsed.kind == gaebxml::Namespace::kPhase) {
    version_ = parsed.version;
    if (!declared.empty() && declared != parsed.version) Raise(kWarning, kVersionMismatch, root, nullptr, declared, ns);
    if (!dp.empty() && dp.substr(0, 2) != parsed.phase) Raise(kWarning, kPhaseMismatch, root, nullptr, dp, ns);
  } else {
    version_ = declared.empty() ? "3.3" : std::string(declared);
    Raise(kWarning, kUnknownNamespace, root, nullptr, ns, version_);
  }
  if (version_ != "3.0" && version_ != "3.1" && version_ != "3.2" && version_ != "3.3") {
    Raise(kWarning, kUnsupportedVersion, root, nullptr, version_);
    version_ = "3.3";
  }
  bid_ = dp.substr(0, 2) == "84";
  namespace_ = ns;
  phase_ = dp;
  // A tender request is what the program expects; any other phase is named, a bid with
  // what opening it as a tender means.
  if (dp.substr(0, 2) == "83") return;
  static const std::pair<const char*, const char*> kPhases[] = {
      {"80", "ein LV-Katalog"},      {"81", "eine Leistungsbeschreibung"}, {"82", "ein Kostenanschlag"},
      {"84", "eine Angebotsabgabe"}, {"85", "ein Nebenangebot"},           {"86", "eine Auftragserteilung"},
      {"89", "eine Rechnung"},       {"31", "eine Mengenermittlung"},
  };
  const char* what = "eine Datei unbekannter Phase";
  for (const auto& [digits, name] : kPhases)
    if (dp.substr(0, 2) == digits) what = name;
  Raise(kNote, bid_ ? kPhaseBid : kPhaseOther, root, nullptr, what, dp.empty() ? "?" : dp, version_);
}

// The header of the file, after everything else as the program's other private data.
void Importer::KeepHeader() {
  GaebObject* header = tree_.NewObject(catalogue::UnknownObjectClass());
  if (!header) return;
  header->SetParent(&tree_);
  header->SetName(xmldata::kHeader);
  if (!AddChild(tree_, xmldata::kHeader, *header, -1, -1)) {
    tree_.Destroy(header);
    return;
  }
  KeepValue(*header, xmldata::kVersion, version_);
  KeepValue(*header, xmldata::kNamespace, namespace_);
  if (!phase_.empty()) KeepValue(*header, xmldata::kPhase, phase_);
}

void Importer::GaebInfo(pugi::xml_node n) {
  GaebObject* info = Child(tree_, kinds::GAEB::GAEBInfo, n);
  if (!info) return;
  StampVersionAndTime(*info);
  info->Member(members::GAEBInfo::Zeichensatz)->SetText("ANSI");
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (TryField(*info, kGaebInfoFields, c)) continue;
    if (name == "Date")
      info->Member(members::GAEBInfo::Datum)->SetText(DateFromXml(ValueOf(c)));
    else if (name == "Time")
      info->Member(members::GAEBInfo::Uhrzeit)->SetText(TimeFromXml(ValueOf(c)));
    else
      Unmapped(*info, c);
  }
}

void Importer::PrjInfo(pugi::xml_node n) {
  GaebObject* prj = Child(tree_, kinds::GAEB::PrjInfo, n);
  if (!prj) return;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (TryField(*prj, kPrjInfoFields, c)) continue;
    if (Local(c) == "AddText")
      AddText(*prj, c);
    else
      Unmapped(*prj, c);
  }
}

// Vorbemerkungen and other texts: a ZusText of the owner with both parts as its text.
void Importer::AddText(GaebObject& owner, pugi::xml_node n) {
  GaebObject* text = Child(owner, kinds::Vergabe::ZusText, n);
  if (!text) return Unmapped(owner, n);
  SetRich(*text, members::ZusText::Text, n, nullptr);
}

void Importer::Award(pugi::xml_node n) {
  GaebObject* vergabe = Child(tree_, kinds::GAEB::Vergabe, n);
  if (!vergabe) return;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "DP")
      SetField(*vergabe, {"DP", members::Vergabe::DP, Conv::kDigits}, c);
    else if (name == "AwardInfo")
      AwardInfo(*vergabe, c);
    else if (name == "OWN")
      Party(*vergabe, kinds::Vergabe::AG, c);
    else if (name == "CTR")
      Party(*vergabe, kinds::Vergabe::AN, c);
    else if (name == "Requester")
      Party(*vergabe, kinds::Vergabe::Bedarfstraeger, c);
    else if (name == "CnstSite")
      Party(*vergabe, kinds::Vergabe::AusfOrt, c);
    else if (name == "NotifSite")
      Party(*vergabe, kinds::Vergabe::BenachOrt, c);
    else if (name == "AddText")
      AddText(*vergabe, c);
    else if (name == "BoQ")
      BoQ(*vergabe, c);
    else
      Unmapped(*vergabe, c);
  }
}

void Importer::AwardInfo(GaebObject& vergabe, pugi::xml_node n) {
  GaebObject* info = Child(vergabe, kinds::Vergabe::VergabeInfo, n);
  if (!info) return Unmapped(vergabe, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!TryField(*info, kAwardInfoFields, c)) Unmapped(*info, c);
}

void Importer::Party(GaebObject& vergabe, KindId kind, pugi::xml_node n) {
  GaebObject* party = Child(vergabe, kind, n);
  if (!party) return Unmapped(vergabe, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "Address")
      Address(*party, c);
    else if (name == "AddText")
      AddText(*party, c);
    else if (!TryField(*party, kPartyFields, c))
      Unmapped(*party, c);
  }
}

void Importer::Address(GaebObject& owner, pugi::xml_node n) {
  GaebObject* address = Child(owner, kinds::AN::Adresse, n);
  if (!address) return Unmapped(owner, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!TryField(*address, kAddressFields, c)) Unmapped(*address, c);
}

// ---------------------------------------------------------------------------------------
// The LV

// The ID of o, and its OZ parts where its OZ and the mask do not give them back: the X84
// takes a section's part as what its OZ adds to its parent's, an item's as the item level's
// length of that, and the rest as the index.
void Importer::Ids(GaebObject& o, pugi::xml_node n, std::string_view padded, bool item) {
  std::string derived;
  for (char c : padded)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') derived += c;
  const bool fits = !item || (itemLength_ > 0 && padded.size() == static_cast<std::size_t>(itemLength_));
  const std::string_view given = OzAttribute(n, "RNoPart");
  // Parts are kept together: the X84 takes both from the OZ, or both as kept.
  const bool keep = !fits || derived != given;
  bool others = false;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strcmp(name, "ID") == 0) {
      const std::string_view id = a.value();
      if (id.size() > kMaxIdLength) {
        Raise(kWarning, kIdTooLong, n, &o, std::to_string(id.size()), std::to_string(kMaxIdLength));
        continue;
      }
      KeepValue(o, idName_, id);
      ids_.push_back({id, &o, SpotOf(n)});
    } else if (std::strcmp(name, "RNoPart") == 0) {
      if (keep) KeepValue(o, partName_, given);
    } else if (std::strcmp(name, "RNoIndex") == 0) {
      if (keep) KeepValue(o, indexName_, OzAttribute(n, "RNoIndex"));
    } else {
      others = true;
    }
  }
  if (others) KeepAttributes(o, n, {"ID", "RNoPart", "RNoIndex"});
}

// RNoPart or RNoIndex of n, blanks around taken off and cut to what the formats allow (once
// said where the first such part was cut).
std::string_view Importer::OzAttribute(pugi::xml_node n, const char* name) {
  const std::string_view value = TrimWhitespace(n.attribute(name).value());
  if (value.size() <= kMaxPartLength) return value;
  if (!reportedPartCut_)
    Raise(kWarning, kPartCut, n, nullptr, value.substr(0, kMaxPartLength), std::to_string(kMaxPartLength));
  reportedPartCut_ = true;
  return value.substr(0, kMaxPartLength);
}

void Importer::BoQ(GaebObject& vergabe, pugi::xml_node n) {
  GaebObject* lv = Child(vergabe, kinds::Vergabe::LV, n);
  if (!lv) return Unmapped(vergabe, n);
  Ids(*lv, n);
  // An LV read from XML is priced by the XML's rules.
  KeepValue(*lv, xmldata::kPricingRules, xmldata::kXmlRules);
  // The header first: the OZ of every section and item depends on its mask.
  pugi::xml_node infoNode = ChildNamed(n, "BoQInfo");
  GaebObject* info = Child(*lv, kinds::LV::LVInfo, infoNode ? infoNode : n);
  if (info && infoNode) BoQInfo(*info, infoNode);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "BoQInfo") continue;
    if (name == "BoQBody")
      Body(*lv, c);
    else
      Unmapped(*lv, c);
  }
  if (!leftOutAt_.name.empty())
    Raise(kError, kLeftOutDeep, leftOutAt_, leftOutOwner_, std::to_string(kMaxSectionDepth),
          std::to_string(leftOutSections_), std::to_string(leftOutItems_));
}

void Importer::BoQInfo(GaebObject& info, pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (TryField(info, kBoQInfoFields, c)) continue;
    if (name == "BoQBkdn")
      Breakdown(info, c);
    else if (name == "Totals")
      Totals(info, c);
    else
      Unmapped(info, c);
  }
}

void Importer::Breakdown(GaebObject& info, pugi::xml_node n) {
  auto add = [&](std::string_view type, std::string_view label, long long given, bool numeric, std::string_view align,
                 pugi::xml_node at) {
    // A level's length has two digits in the tree (LVGlied.Laenge); a file that claims more
    // would have every OZ padded to that many characters.
    const int length = static_cast<int>(std::clamp(given, 0LL, 99LL));
    static const std::pair<const char*, const char*> kTypes[] = {
        {"Lot", "Los"}, {"BoQLevel", "LVStufe"}, {"Item", "Position"}, {"Index", "Index"}};
    GaebObject* glied = Child(info, kinds::LVInfo::LVGlied, at);
    if (!glied) return;
    std::string typ(type);
    for (const auto& [xml, tree] : kTypes)
      if (type == xml) typ = tree;
    glied->Member(members::LVGlied::Typ)->SetText(typ);
    if (!label.empty()) SetText(*glied, members::LVGlied::Bez, label, false);
    glied->Member(members::LVGlied::Laenge)->SetInteger(length);
    glied->Member(members::LVGlied::Format)->SetText(numeric ? "N" : "A");
    if (!align.empty()) KeepValue(*glied, xmldata::kAlignment, align);
    levels_.push_back({std::string(type), length, numeric, align == "right"});
    if (type == "Item") itemLength_ = length;
  };
  pugi::xml_node typeNode = ChildNamed(n, "Type");
  if (typeNode) {
    add(ValueOf(typeNode), ValueOf(ChildNamed(n, "LblBoQBkdn")), ParseIntegerPrefix(ValueOf(ChildNamed(n, "Length"))),
        ValueOf(ChildNamed(n, "Num")) != "No", ValueOf(ChildNamed(n, "Alignment")), n);
    return;
  }
  // Some writers put the levels inside one BoQBkdn as elements of their own.
  Raise(kWarning, kOddBreakdown, n, &info);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    add(Local(c), c.attribute("LblBoQBkdn").value(), c.attribute("Length").as_llong(),
        std::string_view(c.attribute("Num").value()) != "No", c.attribute("Alignment").value(), c);
  }
}

void Importer::Totals(GaebObject& target, pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!TryField(target, kTotalsFields, c)) Unmapped(target, c);
}

// This node's part of the OZ, fitted to its level of the mask: numbers padded with zeros,
// other parts with blanks on the side the mask aligns them to. A part longer than its level
// stays as it is. An item's index follows it in the OZ.
std::string Importer::Part(pugi::xml_node n, int depth, bool item) {
  std::string part(OzAttribute(n, "RNoPart"));
  const Level* level = nullptr;
  int sections = 0;
  for (const Level& l : levels_) {
    if (item && l.type == "Item") level = &l;
    if (!item && (l.type == "Lot" || l.type == "BoQLevel") && sections++ == depth) level = &l;
  }
  if (level && part.size() < static_cast<std::size_t>(level->length)) {
    const std::size_t pad = static_cast<std::size_t>(level->length) - part.size();
    if (level->numeric && IsDigits(part))
      part.insert(0, pad, '0');
    else if (level->right)
      part.insert(0, pad, ' ');
    else
      part.append(pad, ' ');
  }
  return part;
}

// The body of the LV and everything below it, walked with a stack of its own: a file that
// nests sections or item lists ever deeper cannot exhaust the program's stack. What lies
// deeper than the limits is left out whole and said so with its count.
// What the walk has taken over is freed from the DOM at once (an item, a remark, a section
// once its body is done), so that the DOM shrinks while the tree grows instead of both being
// held whole.
void Importer::Body(GaebObject& lv, pugi::xml_node body) {
  struct Frame {
    GaebObject* owner;  // the LV or section the children go into
    pugi::xml_node next;
    std::string oz;          // of owner
    int depth;               // of owner's child sections; a category frame: of its own section
    bool category;           // the frame walks a BoQCtgy's own elements, not a body
    pugi::xml_node element;  // the element walked, freed when done (not the LV's body)
    pugi::xml_node accepted;
  };
  std::vector<Frame> stack;
  stack.push_back({&lv, body.first_child(), "", 0, false, {}, {}});
  while (!stack.empty()) {
    const std::size_t top = stack.size() - 1;
    pugi::xml_node c = stack[top].next;
    if (!c) {
      if (stack[top].category) Accepted(*stack[top].owner, stack[top].accepted, false);
      if (stack[top].element) Free(stack[top].element);
      stack.pop_back();
      continue;
    }
    stack[top].next = c.next_sibling();
    GaebObject& owner = *stack[top].owner;
    const int depth = stack[top].depth;
    const std::string_view name = Local(c);
    if (stack[top].category) {
      if (TryField(owner, kCtgyFields, c)) continue;
      if (name == "BoQBody") {
        if (stack.size() >= kMaxWalkDepth) {
          LeaveOut(c, owner);
          continue;
        }
        stack.push_back({&owner, c.first_child(), stack[top].oz, depth + 1, false, c, {}});
      } else if (name == "Totals") {
        Totals(owner, c);
      } else if (name == "Accepted") {
        stack[top].accepted = c;
      } else {
        Unmapped(owner, c);
      }
      continue;
    }
    if (name == "BoQCtgy") {
      if (depth >= kMaxSectionDepth || stack.size() >= kMaxWalkDepth) {
        LeaveOut(c, owner);
        Free(c);
        continue;
      }
      GaebObject* section = Child(owner, kinds::LVBereich::LVBereich, c);
      if (!section) {
        Unmapped(owner, c);
        Free(c);
        continue;
      }
      Progress(c);
      const std::string part = Part(c, depth, false);
      std::string own = stack[top].oz + part;
      section->Member(members::LVBereich::OZ)->SetText(own);
      NoteOz(*section, c);
      Ids(*section, c, part);
      stack.push_back({section, c.first_child(), std::move(own), depth, true, c, {}});
      continue;
    } else if (name == "Itemlist") {
      if (stack.size() >= kMaxWalkDepth) {
        LeaveOut(c, owner);
        Free(c);
        continue;
      }
      stack.push_back({&owner, c.first_child(), stack[top].oz, depth, false, c, {}});
      continue;
    } else if (name == "Item" || name == "MarkupItem") {
      Item(owner, c, stack[top].oz, depth, name == "MarkupItem");
    } else if (name == "Remark") {
      Remark(owner, c);
    } else if (name == "PerfDescr") {
      PerfDescr(owner, c);
    } else {
      Unmapped(owner, c);
    }
    Free(c);
  }
}

// A part of the LV nested deeper than the walk goes: its sections and items are counted (by
// a walk that needs no stack) and reported together once the body is read.
void Importer::LeaveOut(pugi::xml_node n, GaebObject& owner) {
  if (leftOutAt_.name.empty()) {
    leftOutAt_ = SpotOf(n);
    leftOutOwner_ = &owner;
  }
  for (pugi::xml_node c = n;;) {
    const std::string_view name = Local(c);
    if (name == "BoQCtgy") ++leftOutSections_;
    if (name == "Item" || name == "MarkupItem") ++leftOutItems_;
    // Items hold no sections or items: their insides are not walked.
    pugi::xml_node down = name == "Item" || name == "MarkupItem" ? pugi::xml_node() : c.first_child();
    while (down && down.type() != pugi::node_element) down = down.next_sibling();
    if (down) {
      c = down;
      continue;
    }
    for (; c != n; c = c.parent()) {
      pugi::xml_node next = c.next_sibling();
      while (next && next.type() != pugi::node_element) next = next.next_sibling();
      if (next) {
        c = next;
        break;
      }
    }
    if (c == n) break;
  }
}

// An awarded alternative and a base whose alternative was awarded, as the tree says it.
void Importer::Accepted(GaebObject& o, pugi::xml_node accepted, bool item) {
  if (!accepted) return;
  const bool alternative =
      ParseIntegerPrefix(o.MemberText(item ? members::Position::ZZLfdNr : members::LVBereich::ZZVLfdNr)) > 0;
  const std::string_view v = ValueOf(accepted);
  const MemberId member = item ? members::Position::Beauftragt : members::LVBereich::Beauftragt;
  if (alternative && v == "Yes") o.Member(member)->SetText("B");
  if (!alternative && v == "No") o.Member(member)->SetText("Z");
}

void Importer::Item(GaebObject& parent, pugi::xml_node n, const std::string& oz, int depth, bool markup) {
  GaebObject* item = Child(parent, markup ? kinds::LVBereich::ZuschlPosition : kinds::LVBereich::Position, n);
  if (!item) return Unmapped(parent, n);
  Progress(n);
  const std::string part = Part(n, depth, true);
  item->Member(members::Position::OZ)->SetText(oz + part + std::string(OzAttribute(n, "RNoIndex")));
  NoteOz(*item, n);
  Ids(*item, n, part, true);
  pugi::xml_node accepted;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (TryField(*item, kItemFields, c)) continue;
    if (name == "Description") {
      Description(*item, c);
    } else if (name == "SubDescr" && !markup) {
      SubDescr(*item, c);
    } else if (name == "Accepted") {
      accepted = c;
    } else if (name == "RefRNo" || name == "RefPerfNo") {
      const bool execution = name == "RefPerfNo";
      references_.push_back({item, execution ? members::Position::BezugAusfNr : members::Position::BezugOZ,
                             c.attribute("IDRef").value(), execution, SpotOf(c)});
    } else if (name == "MarkupType" && markup) {
      const std::string_view v = ValueOf(c);
      item->Member(members::ZuschlPosition::ZuschlArt)
          ->SetText(v == "IdentAsMark"    ? "Z"
                    : v == "ListInSubQty" ? "P"
                                          : "A");
      KeepValue(*item, xmldata::kMarkupType, v);
    } else if (name == "MarkupSubQty" && markup) {
      const std::string args[3] = {"ZuschlTMenge", "", ""};
      GaebNode* part = item->ReadElement(Arguments(args, 3));
      if (!part || part->IsElement()) {
        Unmapped(*item, c);
        continue;
      }
      item->AppendChild(part);
      auto& share = static_cast<GaebObject&>(*part);
      Place(share, c);
      if (pugi::xml_node qty = ChildNamed(c, "SubQty"))
        SetField(share, {"SubQty", members::ZuschlTMenge::TMenge, Conv::kNumber}, qty);
      pugi::xml_node ref = ChildNamed(c, "RefItem");
      references_.push_back(
          {&share, members::ZuschlTMenge::OZ, ref.attribute("IDRef").value(), false, SpotOf(ref ? ref : c)});
    } else {
      Unmapped(*item, c);
    }
  }
  // In a bid, an item's quantity is the one the bidder gave for a free quantity.
  if (!markup && bid_ && item->MemberHasValue(members::Position::Menge))
    item->Member(members::Position::FrMenge)->SetText("J");
  // A tender's item without a quantity would be priced at 0,00 whatever its unit price.
  if (!markup && !bid_ && !item->MemberHasValue(members::Position::Menge) &&
      !IsYes(item->MemberText(members::Position::FrMenge)))
    Raise(kWarning, kNoQuantity, n, item,
          Cp1252ToUtf8(catalogue::FormatOZ(*item, item->MemberText(members::Position::OZ))));
  Accepted(*item, accepted, true);
}

void Importer::SubDescr(GaebObject& position, pugi::xml_node n) {
  GaebObject* sub = Child(position, kinds::Position::UnterBeschr, n);
  if (!sub) return Unmapped(position, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (TryField(*sub, kSubDescrFields, c)) continue;
    if (Local(c) == "Description")
      Description(*sub, c);
    else
      Unmapped(*sub, c);
  }
  // In a bid, a quantity and a price are the ones the tender asked the bidder for.
  if (bid_ && sub->MemberHasValue(members::UnterBeschr::Menge)) sub->Member(members::UnterBeschr::MeAng)->SetText("J");
  if (bid_ && sub->MemberHasValue(members::UnterBeschr::EP)) sub->Member(members::UnterBeschr::EPAng)->SetText("J");
}

void Importer::Remark(GaebObject& parent, pugi::xml_node n) {
  GaebObject* hint = Child(parent, kinds::LVBereich::Hinweis, n);
  if (!hint) return Unmapped(parent, n);
  Ids(*hint, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (Local(c) == "Description")
      Description(*hint, c);
    else
      Unmapped(*hint, c);
  }
}

void Importer::PerfDescr(GaebObject& parent, pugi::xml_node n) {
  GaebObject* perf = Child(parent, kinds::LVBereich::AusfBeschr, n);
  if (!perf) return Unmapped(parent, n);
  Ids(*perf, n);
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "PerfNo")
      SetField(*perf, {"PerfNo", members::AusfBeschr::AusfNr, Conv::kNumber}, c);
    else if (name == "PerfLbl")
      SetText(*perf, members::AusfBeschr::AusfBez, ValueOf(c), false);
    else if (name == "Description")
      Description(*perf, c);
    else
      Unmapped(*perf, c);
  }
}

void Importer::Description(GaebObject& owner, pugi::xml_node n) {
  GaebObject* text = Child(owner, kinds::Position::Beschreibung, n);
  if (!text) return Unmapped(owner, n);
  if (pugi::xml_attribute id = n.attribute("ID")) KeepValue(*text, xmldata::kId, id.value());
  KeepAttributes(*text, n, {"ID"});
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "CompleteText")
      CompleteText(*text, c);
    else if (name == "OutlineText")
      OutlineText(*text, c);
    else if (name == "StLNo")
      SetText(*text, members::Beschreibung::StLNr, ValueOf(c), false);
    else
      Unmapped(*text, c);
  }
}

void Importer::CompleteText(GaebObject& text, pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "ComplTSA") {
      SetField(text, {"ComplTSA", members::Beschreibung::LangtextTA, Conv::kYesNo}, c);
    } else if (name == "ComplTSB") {
      SetField(text, {"ComplTSB", members::Beschreibung::LangtextTB, Conv::kYesNo}, c);
    } else if (name == "DetailTxt") {
      std::vector<gaebxml::Complement> complements;
      SetRich(text, members::Beschreibung::Langtext, c, &complements);
      bool owner = false, bidder = false;
      for (const gaebxml::Complement& k : complements) {
        (k.bidder ? bidder : owner) = true;
        KeepValue(text, xmldata::kComplement,
                  k.markLbl + "|" + (k.bidder ? "Bidder" : "Owner") + "|" + k.id + "|" + k.type);
      }
      // The flags say what the text holds, whatever the file declared.
      if (owner) text.Member(members::Beschreibung::LangtextTA)->SetText("J");
      if (bidder) text.Member(members::Beschreibung::LangtextTB)->SetText("J");
    } else if (name == "OutlineText") {
      OutlineText(text, c);
    } else {
      Unmapped(text, c);
    }
  }
}

void Importer::OutlineText(GaebObject& text, pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "OutlTSA")
      SetField(text, {"OutlTSA", members::Beschreibung::KurztextTA, Conv::kYesNo}, c);
    else if (name == "OutlTxt")
      SetRich(text, members::Beschreibung::Kurztext, c, nullptr);
    else
      Unmapped(text, c);
  }
}

// An ID is given once in a valid file; a second one is said with where the first stands. The
// export gives every later one a new ID, so the bid stays valid.
void Importer::ReportDuplicateIds() {
  std::unordered_map<std::string_view, std::ptrdiff_t> first;
  first.reserve(ids_.size());
  for (const Identified& i : ids_) {
    auto [it, added] = first.emplace(i.id, i.at.offset);
    if (added) continue;
    int line, column;
    lines_.At(it->second, line, column);
    Raise(kWarning, kDuplicateId, i.at, i.object, i.id, std::to_string(line + 1));
  }
}

// A tender may name its currency only for the project; a bid states it in the award, and
// the bidder has no way to add it there.
void Importer::CurrencyFromProject() {
  GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo);
  GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe);
  if (!prj || !vergabe || prj->MemberText(members::PrjInfo::Wae).empty()) return;
  GaebObject* info = vergabe->Slot(kinds::Vergabe::VergabeInfo);
  if (!info) info = vergabe->CreateChild(kinds::Vergabe::VergabeInfo);
  if (!info || !info->MemberText(members::VergabeInfo::Wae).empty()) return;
  info->Member(members::VergabeInfo::Wae)->SetText(prj->MemberText(members::PrjInfo::Wae));
  if (info->MemberText(members::VergabeInfo::WaeBez).empty())
    info->Member(members::VergabeInfo::WaeBez)->SetText(prj->MemberText(members::PrjInfo::WaeBez));
}

void Importer::NoteOz(GaebObject& o, pugi::xml_node at) {
  const std::string_view oz = o.MemberText(members::Position::OZ);
  auto [it, added] = ozs_.emplace(oz, at.offset_debug());
  if (added) return;
  int line, column;
  lines_.At(it->second, line, column);
  Raise(kWarning, kDuplicateOz, at, &o, Cp1252ToUtf8(oz), std::to_string(line + 1));
}

// References name items and execution descriptions by ID; the tree names them by OZ and
// number. They are resolved once everything is read, as they may point forward.
void Importer::ResolveReferences() {
  if (references_.empty()) return;
  // The first object of an ID counts, as a schema-valid file has each ID once.
  std::unordered_map<std::string_view, GaebObject*> byId;
  for (const Identified& i : ids_) byId.emplace(i.id, i.object);
  for (const Reference& r : references_) {
    auto it = byId.find(r.id);
    GaebObject* target = it == byId.end() ? nullptr : it->second;
    const std::string value(
        !target ? std::string_view()
                : target->MemberText(r.execution ? members::AusfBeschr::AusfNr : members::Position::OZ));
    if (!target || value.empty()) {
      Raise(kWarning, kUnresolvedRef, r.at, r.object, r.id);
      continue;
    }
    if (GaebElement* e = r.object->Member(r.member)) e->SetText(value);
  }
}

int Importer::Run(pugi::xml_document& doc, const pugi::xml_parse_result& parsed) {
  if (sink_) sink_->SetRange(0, 100);
  if (!parsed) {
    int line, column;
    lines_.At(parsed.offset, line, column);
    static const std::pair<pugi::xml_parse_status, int> kReasons[] = {
        {pugi::status_io_error, 29020},
        {pugi::status_out_of_memory, 29021},
        {pugi::status_unrecognized_tag, 29022},
        {pugi::status_bad_start_element, 29022},
        {pugi::status_bad_pi, 29023},
        {pugi::status_bad_comment, 29024},
        {pugi::status_bad_cdata, 29025},
        {pugi::status_bad_doctype, 29026},
        {pugi::status_bad_pcdata, 29027},
        {pugi::status_bad_attribute, 29028},
        {pugi::status_bad_end_element, 29029},
        {pugi::status_end_element_mismatch, 29030},
        {pugi::status_no_document_element, 29031},
        {pugi::status_append_invalid_root, 29022},
    };
    int reason = 29032;
    for (const auto& [status, text] : kReasons)
      if (parsed.status == status) reason = text;
    RaiseFormatted(&tree_, nullptr, kError, kNotWellFormed, line, column, "", resources::LoadString(kNotWellFormed),
                   resources::LoadString(reason));
    return 0;
  }
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_doctype) Raise(kWarning, kDoctype, c, nullptr);
  pugi::xml_node root = doc.document_element();
  if (Local(root) != "GAEB") {
    Raise(kError, kNotGaeb, root, nullptr, root.name());
    return 0;
  }
  Header(root);
  pugi::xml_node addTexts;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = Local(c);
    if (name == "GAEBInfo")
      GaebInfo(c);
    else if (name == "PrjInfo")
      PrjInfo(c);
    else if (name == "Award")
      Award(c);
    else if (name == "AddText")
      AddText(tree_, c);
    else
      Unmapped(tree_, c);
  }
  ReportDuplicateIds();
  CurrencyFromProject();
  ResolveReferences();
  KeepHeader();
  if (sink_) sink_->SetPosition(100);
  return 1;
}

// A file in UTF-16 (with its byte-order mark, or starting "<" with a zero byte beside it)
// turned into UTF-8 in place, so that line and column count characters of the file, not
// bytes of another encoding. False (out untouched) when buffer is not UTF-16.
bool Utf16ToUtf8(std::string_view buffer, std::string& utf8) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer[i]); };
  if (buffer.size() < 2) return false;
  bool little;
  std::size_t i = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    little = true, i = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    little = false, i = 2;
  } else if (byte(0) == '<' && byte(1) == 0) {
    little = true;
  } else if (byte(0) == 0 && byte(1) == '<') {
    little = false;
  } else {
    return false;
  }
  std::string out;
  out.reserve(buffer.size() / 2 + 16);
  auto unit = [&](std::size_t at) {
    return little ? static_cast<unsigned>(byte(at) | byte(at + 1) << 8)
                  : static_cast<unsigned>(byte(at) << 8 | byte(at + 1));
  };
  for (; i + 1 < buffer.size(); i += 2) {
    unsigned c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < buffer.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  utf8 = std::move(out);
  return true;
}

// Parses the size bytes at data in place (they must stay alive while doc is used).
pugi::xml_parse_result Parse(pugi::xml_document& doc, char* data, std::size_t size, bool utf8) {
  // Whitespace between elements is the layout of a pretty-printed file, not text; a blank
  // that is all an element holds ("<span> </span>") is.
  // The text an element begins with is kept as the element's value instead of as a node of
  // its own: most elements of a GAEB file hold one text, and a node for each would make the
  // document as large as the file again.
  const unsigned flags =
      pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype | pugi::parse_embed_pcdata;
  return doc.load_buffer_inplace(data, size, flags, utf8 ? pugi::encoding_utf8 : pugi::encoding_auto);
}

// Imports the size bytes at data, which the parse changes in place.
int Import(GaebTree& tree, char* data, std::size_t size, ProgressSink* sink) {
  std::string utf8;
  const bool converted = Utf16ToUtf8(std::string_view(data, size), utf8);
  if (converted) {
    data = utf8.data();
    size = utf8.size();
  }
  const Lines lines(std::string_view(data, size));
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = Parse(doc, data, size, converted);
  Importer importer(tree, lines, size, sink);
  return importer.Run(doc, parsed);
}

}  // namespace

bool LooksLikeXml(std::string_view data) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  // UTF-16 files start with their byte-order mark.
  if (data.substr(0, 2) == "\xFF\xFE" || data.substr(0, 2) == "\xFE\xFF") return true;
  std::size_t i = 0;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
  return i < data.size() && data[i] == '<';
}

int ImportXmlBuffer(GaebTree& tree, std::string_view data, ProgressSink* sink) {
  std::string copy(data);
  return Import(tree, copy.data(), copy.size(), sink);
}

int ImportXml(GaebTree& tree, const char* path, ProgressSink* sink) {
  if (!path) return 0;
  // Read into memory that is not cleared first, and freed as the import ends.
  FileBytes data;
  const LoadResult loaded = LoadInputFile(path, data);
  if (loaded == LoadResult::kLoaded) return Import(tree, data.data.get(), data.size, sink);
  // A file that cannot be opened is left to the caller; the refusals say why.
  if (loaded != LoadResult::kCannotOpen) RaiseLoadFailure(tree, loaded, path, kNotRead, "GAEB DA XML");
  return 0;
}

}  // namespace kalvora
