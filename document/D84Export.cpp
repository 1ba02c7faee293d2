// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/D84Export.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "document/Pricing.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/Names.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace {

// Copies the named elements that the source holds a value of (an empty value stays
// empty); elements the source never had are not made up. They are copied in the order the
// catalogue declares them, the order a GAEB file lists them in.
void Copy(const GaebObject& from, GaebObject& to, const std::vector<MemberId>& names) {
  // The members' places in the class, in the catalogue's order: a handful to sort instead
  // of every member of the class compared with every name.
  int indices[24];
  std::size_t count = 0;
  for (MemberId n : names) {
    const int i = from.MemberIndex(n);
    // A name the class does not have gives a negative index and is passed over. The array has room
    // to spare: the longest list asked for here is a position's, with 5 fixed names, the quantity,
    // 6 price shares and 2 more, 14 in all.
    if (i >= 0 && count < std::size(indices)) indices[count++] = i;
  }
  std::sort(indices, indices + count);
  for (std::size_t k = 0; k < count; ++k) {
    // After sorting, a name given twice stands next to its twin, so comparing with the one before
    // is enough to copy it once.
    if (k > 0 && indices[k] == indices[k - 1]) continue;
    const GaebElement* e = from.FindMember(indices[k]);
    if (e && e->HasValue()) to.Member(indices[k])->SetText(e->Text());
  }
}

bool IsJ(const GaebObject& o, MemberId member) { return EqualsNoCase(o.MemberText(member), "J"); }

}  // namespace

// The target is the bottom of the stack and is never popped, so there is always an open object to
// put a copy into.
D84ExportFilter::D84ExportFilter(GaebTree& target, bool tavelo) : target_(target), tavelo_(tavelo) {
  stack_.push_back(&target_);
}

// The same filter, but written while it runs: Enter opens each copy in the stream and Pop closes
// it. The target's own block must be open before the first copy is.
D84ExportFilter::D84ExportFilter(GaebTree& target, bool tavelo, StreamWriter& stream)
    : D84ExportFilter(target, tavelo) {
  stream_ = &stream;
  stream.Open(target_);
}

unsigned D84ExportFilter::Enter(const GaebObject& source) {
  // MakeCopy pushes a copy when it makes one, so a stack that has grown is the sign that there is
  // something to open. Its flags alone do not tell, since 0 is also returned for objects that are
  // not copied.
  const std::size_t open = stack_.size();
  const unsigned flags = MakeCopy(source);
  // A copy holds all its elements once made; its child objects come after.
  if (stream_ && stack_.size() > open) stream_->Open(Top());
  return flags;
}

// Without a stream the finished copy stays in the target. With one it is closed and then
// destroyed, so the target holds little more than the path of open objects, however large the LV
// is. The pointer is taken before the pop because Destroy needs it last.
void D84ExportFilter::Pop() {
  GaebObject* done = stack_.back();
  stack_.pop_back();
  if (!stream_) return;
  stream_->Close();
  target_.Destroy(done);
}

// The copy goes below the innermost open one. If it cannot be made nothing is pushed, so the stack
// only holds real objects and callers must test for null.
GaebObject* D84ExportFilter::CreateCopy(const char* className) {
  GaebObject* copy = Top().CreateChild(className);
  if (copy) stack_.push_back(copy);
  return copy;
}

// Chooses by type what a bid carries. A result of 0 lets the walk go on to the children even when
// the object itself was not copied; kVisitSkipAll drops everything below it too. Types not named
// here are left out, but their children are still looked at.
unsigned D84ExportFilter::MakeCopy(const GaebObject& s) {
  const int type = s.TypeId();
  const GaebObject* parent = s.Parent();
  const int parentType = parent ? parent->TypeId() : 0;
  switch (type) {
    // The root needs no copy: the target tree takes its place and is already on the stack.
    case kTypeGAEB: return 0;
    case kTypeUnknownObject:
      // Private data (settings, texts kept for another program) never goes into a bid.
      return kVisitSkipAll;
    case kTypeGAEBInfo:
      if (GaebObject* c = CreateCopy("GAEBInfo")) {
        // The writer stamps these five with the format version, date and time; they are set
        // here only to keep their place at the head of the block.
        for (MemberId name : {members::GAEBInfo::Version, members::GAEBInfo::VersMon, members::GAEBInfo::VersJahr,
                              members::GAEBInfo::Datum, members::GAEBInfo::Uhrzeit})
          c->Member(name)->SetText(s.MemberText(name));
        if (tavelo_) c->Member(members::GAEBInfo::ProgSystem)->SetText("noRules noCheck");
        c->Member(members::GAEBInfo::ProgName)->SetText("Kalvora 1.1 / D84Export");
        c->Member(members::GAEBInfo::Zertifikat)->SetText("N");
        c->Member(members::GAEBInfo::Zeichensatz)->SetText("ANSI");
      }
      return 0;
    case kTypeVergabe:
      // Set to 84 whatever the tender held. This is the value IsBid later knows a bid by.
      if (GaebObject* c = CreateCopy("Vergabe")) c->Member(members::Vergabe::DP)->SetText("84");
      return 0;
    case kTypeVergabeInfo:
      if (GaebObject* c = CreateCopy("VergabeInfo")) Copy(s, *c, {members::VergabeInfo::Wae});
      return 0;
    case kTypeAN:
      if (GaebObject* c = CreateCopy("AN"))
        Copy(s, *c,
             {members::AN::DVNr, members::AN::VergNr, members::AN::KreditorNr, members::AN::BieterNr,
              members::AN::ArtStaat, members::AN::NameStaat, members::AN::ArtBranche, members::AN::ArtBevBew,
              members::AN::ArtNU});
      return 0;
    case kTypeAdresse:
      // Only the bidder's address belongs in the bid; an address under any other parent gets no
      // copy.
      if (parentType != kTypeAN) return 0;
      if (GaebObject* c = CreateCopy("Adresse"))
        Copy(s, *c,
             {members::Adresse::Name1, members::Adresse::Name2, members::Adresse::Name3, members::Adresse::Name4,
              members::Adresse::Strasse, members::Adresse::PLZ, members::Adresse::Ort, members::Adresse::LandBez,
              members::Adresse::AnsprPartner, members::Adresse::Telefon, members::Adresse::Fax, members::Adresse::Email,
              members::Adresse::UStIdent});
      return 0;
    case kTypeBank:
      if (GaebObject* c = CreateCopy("Bank"))
        Copy(s, *c, {members::Bank::Bez, members::Bank::BLZ, members::Bank::KontoNr});
      return 0;
    case kTypeLV: CreateCopy("LV"); return 0;
    case kTypeLVInfo:
      if (GaebObject* c = CreateCopy("LVInfo")) {
        std::vector<MemberId> names = {members::LVInfo::Datum,       members::LVInfo::NachlassProz,
                                       members::LVInfo::NachlassAbs, members::LVInfo::SummeNachNL,
                                       members::LVInfo::SummePsch,   members::LVInfo::USt};
        // The Tavelo variant goes without Summe, here and for the sections below, but keeps the
        // total after discount, SummeNachNL.
        if (!tavelo_) names.push_back(members::LVInfo::Summe);
        Copy(s, *c, names);
      }
      return 0;
    case kTypeLVGlied:
      if (tavelo_) return 0;
      if (GaebObject* c = CreateCopy("LVGlied")) {
        std::vector<MemberId> names = {members::LVGlied::Typ, members::LVGlied::Bez, members::LVGlied::Laenge};
        // Copy would carry over an element that is present but empty, so Format is asked for only
        // when it has text.
        if (!s.MemberText(members::LVGlied::Format).empty()) names.push_back(members::LVGlied::Format);
        Copy(s, *c, names);
      }
      return 0;
    case kTypeLVBereich:
      if (GaebObject* c = CreateCopy("LVBereich")) {
        std::vector<MemberId> names = {members::LVBereich::OZ, members::LVBereich::NachlassProz,
                                       members::LVBereich::NachlassAbs, members::LVBereich::SummeNachNL,
                                       members::LVBereich::SummePsch};
        if (!tavelo_) names.push_back(members::LVBereich::Summe);
        Copy(s, *c, names);
      }
      return 0;
    case kTypePosition:
      if (GaebObject* c = CreateCopy("Position")) {
        std::vector<MemberId> names = {members::Position::OZ, members::Position::EPAufgl, members::Position::EP,
                                       members::Position::NachlassProz, members::Position::LeitBeschr};
        // The quantity goes along only where FrMenge is "J" and the bidder sets it. Elsewhere it
        // is the tender's own and is not sent back.
        if (IsJ(s, members::Position::FrMenge)) names.push_back(members::Position::Menge);
        // The six price shares are of use only together with EPAufgl, so they are left out when
        // that is empty.
        if (!s.MemberText(members::Position::EPAufgl).empty())
          names.insert(names.end(),
                       {members::Position::EPAnteil1, members::Position::EPAnteil2, members::Position::EPAnteil3,
                        members::Position::EPAnteil4, members::Position::EPAnteil5, members::Position::EPAnteil6});
        if (!tavelo_) names.insert(names.end(), {members::Position::GB, members::Position::Zeit});
        Copy(s, *c, names);
      }
      return 0;
    case kTypeUnterBeschr:
      // Tavelo takes a sub-description only when the bidder may give its quantity; one
      // dropped goes with its text.
      if (tavelo_ && s.MemberText(members::UnterBeschr::FrMenge).empty()) return kVisitSkipAll;
      if (GaebObject* c = CreateCopy("UnterBeschr")) {
        std::vector<MemberId> names = {members::UnterBeschr::UbNr, members::UnterBeschr::MeAng,
                                       members::UnterBeschr::EPAng, members::UnterBeschr::EP};
        if (IsJ(s, members::UnterBeschr::FrMenge)) names.push_back(members::UnterBeschr::Menge);
        if (!tavelo_) names.push_back(members::UnterBeschr::FrMenge);
        Copy(s, *c, names);
        // Tavelo gets a zero price in place of an empty one; in plain GAEB 2000 the price stays as
        // the source has it.
        if (tavelo_ && s.MemberText(members::UnterBeschr::EP).empty())
          c->Member(members::UnterBeschr::EP)->SetDecimal(Decimal());
      }
      return 0;
    case kTypeHinweis:
      // For Tavelo the note is left out but its children are still walked; its description is then
      // dropped by the test on the parent's type below.
      if (!tavelo_) CreateCopy("Hinweis");
      return 0;
    case kTypeAusfBeschr:
      if (!tavelo_)
        if (GaebObject* c = CreateCopy("AusfBeschr"))
          Copy(s, *c, {members::AusfBeschr::AusfNr, members::AusfBeschr::AusfBez});
      return 0;
    case kTypeBeschreibung: {
      // Only texts with bidder completions carry answers.
      if (!IsJ(s, members::Beschreibung::LangtextTB)) return kVisitSkipAll;
      // The parent is the one in the source. Two of these three parents get no copy for Tavelo,
      // and without this test their texts would end up in whatever copy is open.
      if (tavelo_ && (parentType == kTypeUnterBeschr || parentType == kTypeAusfBeschr || parentType == kTypeHinweis))
        return kVisitSkipAll;
      if (GaebObject* c = CreateCopy("Beschreibung")) {
        if (tavelo_)
          Copy(s, *c, {members::Beschreibung::LangtextTB, members::Beschreibung::Langtext});
        else
          Copy(s, *c,
               {members::Beschreibung::LangtextTA, members::Beschreibung::LangtextTB, members::Beschreibung::Langtext,
                members::Beschreibung::KurztextTA, members::Beschreibung::Kurztext});
      }
      return 0;
    }
    case kTypeZuschlPosition:
      if (GaebObject* c = CreateCopy("ZuschlPosition")) {
        std::vector<MemberId> names = {members::ZuschlPosition::OZ, members::ZuschlPosition::Zuschlag};
        if (!tavelo_)
          names.insert(names.end(), {members::ZuschlPosition::ZuschlArt, members::ZuschlPosition::GBZuschl,
                                     members::ZuschlPosition::GB});
        Copy(s, *c, names);
      }
      return 0;
    default: return 0;
  }
}

// The type tells whether the open copy belongs to the object being left. An LVGlied that was not
// copied for Tavelo finds another type on top and pops nothing, while nested sections have a copy
// each and so match one for one. Leaving the root closes whatever is still open, down to the
// target.
unsigned D84ExportFilter::Leave(const GaebObject& source) {
  if (source.TypeId() == kTypeGAEB) {
    while (stack_.size() > 1) Pop();
    return 0;
  }
  if (stack_.size() > 1 && stack_.back()->TypeId() == source.TypeId()) Pop();
  return 0;
}

namespace {

// Document order, as the tree's own walk goes (Enter, the children, Leave), over objects
// that are only read.
void Filter(const GaebTree& source, D84ExportFilter& filter) {
  // Entering the root yields 0, so the walk normally goes on. The root is entered and left by hand
  // because the walk covers only what lies below it.
  if (filter.Enter(source) & kVisitSkipAll) return;
  WalkObjectsBelow(
      source, [&](const GaebObject& o) { return !(filter.Enter(o) & kVisitSkipAll); },
      [&](const GaebObject& o) { filter.Leave(o); });
  filter.Leave(source);
}

}  // namespace

void BuildD84Copy(const GaebTree& source, GaebTree& target, bool tavelo) {
  D84ExportFilter filter(target, tavelo);
  Filter(source, filter);
}

// Returns 1 when the file is written and 0 otherwise. Usually the copy is streamed object by
// object; the first block decides whether the whole copy has to be built in memory instead.
int WriteD84(const GaebTree& source, const char* path, bool tavelo, ProgressSink* progress, int* error) {
  if (error) *error = 0;
  GaebTree target;
  if (tavelo) {
    // The options must be set before either way of writing starts, since both write from this
    // target.
    target.Options().noWriteRules = true;
    target.Options().noWriteCheck = true;
  }
  // Written as made, the header must be the first block: the save stamps the first
  // GAEBInfo, or makes one at the top when there is none. A tree whose first block is
  // another (no file this program writes) is copied whole and then written.
  const GaebNode* first = source.FirstChild();
  while (first && !first->IsObject()) first = first->NextSibling();
  // Nodes that are no objects have been passed over by now. A source without any object also takes
  // the way through a whole copy.
  if (!first || first->TypeId() != kTypeGAEBInfo) {
    BuildD84Copy(source, target, tavelo);
    return target.WriteFile(path, progress, error);
  }
  // A null or empty path fails here with *error still 0, so the return value has to be checked as
  // well.
  if (!path || !*path) return 0;
  SafeFileWriter file(path);
  bool written = file.Open();
  if (written) {
    if (progress) progress->SetRange(0, 100);
    // Counting walks the whole source, so it is done only when there is progress to show;
    // otherwise 1 serves as the total.
    StreamWriter stream(target, file, progress, progress ? source.CountObjects() : 1);
    {
      D84ExportFilter filter(target, tavelo, stream);
      Filter(source, filter);
    }
    // The order matters: Commit runs only after Finish has succeeded, so a bid that broke off
    // halfway is not committed. All copies are closed by then, since leaving the root popped them.
    written = stream.Finish() && file.Commit();
  }
  if (error && !written) *error = file.Error();
  return written ? 1 : 0;
}

bool IsBid(const GaebTree& tree) {
  const GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  return vergabe && ParseIntegerPrefix(vergabe->MemberText(members::Vergabe::DP)) == 84;
}

void RelaxCheckForBid(GaebTree& tree) {
  // Looks up the member's number within its class in the catalogue; 0 when the class or the member
  // is not found there.
  auto number = [](MemberId member) {
    const catalogue::ClassDef* cls = catalogue::FindClass(catalogue::ObjectTypeNameOf(member.typeId));
    const int index = cls ? cls->FindMember(member.name) : -1;
    return index < 0 ? 0 : cls->members[static_cast<std::size_t>(index)].number;
  };
  // A bid lacks these values by design: D84ExportFilter copies none of them, apart from ZuschlArt,
  // which it leaves out for Tavelo alone. Without the overrides each would be reported as a
  // missing value.
  for (MemberId member : {members::LVInfo::Name, members::LVInfo::Bez, members::LVInfo::KurzLang,
                          members::LVBereich::Bez, members::ZuschlPosition::ZuschlArt, members::Position::ME})
    tree.AddSeverityOverride(kSuppressed, kCodeValueMissing, member.typeId, number(member));
  // MakeCopy drops descriptions without bidder completions but still copies the objects around
  // them, so in a bid these types may stand without the objects a tender has there.
  for (int type : {kTypeHinweis, kTypeUnterBeschr, kTypeZuschlPosition})
    tree.AddSeverityOverride(kSuppressed, kCodeObjectMissing, type, 0);
}

}  // namespace kalvora::document
