// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/BidDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "document/D84Check.h"
#include "document/D84Export.h"
#include "document/DeclaredAmounts.h"
#include "document/ImportLog.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "document/PrivateData.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "gaebxml/GaebXml.h"
#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/Names.h"
#include "toolbox/catalogue/TypeIds.h"

#ifdef KALVORA_HAVE_GAEB90
#include "gaeb90/Gaeb90.h"
#endif

namespace kalvora::document {

namespace {

// The import log's note that a priced position or surcharge position was recalculated.
constexpr int kCodeRecalculated = 9000;

class BuiltInExchange : public Gaeb90Exchange {
 public:
#ifdef KALVORA_HAVE_GAEB90
  int Import(GaebTree& tree, const char* path, ProgressSink* sink) override { return ImportGaeb90(tree, path, sink); }
  int Export(const GaebTree& tree, const char* path, ProgressSink* sink, MessageLog& messages, int& error) override {
    return ExportGaeb90(tree, path, sink, true, &messages, &error);
  }
#else
  bool Available() const override { return false; }
  int Import(GaebTree&, const char*, ProgressSink*) override { return 0; }
  int Export(const GaebTree&, const char*, ProgressSink*, MessageLog&, int&) override { return 0; }
#endif
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Opening does not wait for a writer when the path is a pipe; the reader then says why it
// does not read it.
bool CanRead(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Why the reader did not read a file at all (a pipe, a device, a file too large for it): its
// last message; "" when it gave none.
std::string RefusalOf(const GaebTree& tree) {
  return tree.AllMessages().empty() ? std::string() : tree.AllMessages().back().text;
}

// The message that says where a read stopped short, with its position.
std::string StopReason(const GaebTree& tree) {
  const MessageLog& messages = tree.AllMessages();
  for (std::size_t i = messages.size(); i-- > 0;) {
    if (messages.Severity(i) != kError) continue;
    std::string text = messages.Line(i) > 0
                           ? FillFormat(DocText(kTextLogPosition),
                                        {std::to_string(messages.Line(i)), std::to_string(messages.Column(i))})
                           : std::string();
    return text + messages.Text(i);
  }
  return std::string();
}

// A path as a message shows it: file names are UTF-8, messages Windows-1252.
std::string PathText(const std::string& path) { return PathForMessage(path); }

// A message about a failed write with the system's reason on a line of its own.
std::string WithReason(std::string message, int error) {
  if (error == 0) return message;
  return message + SystemReason(error) + "\n";
}

// Whether the file at path begins as XML does; a file that is not a regular one is left to
// the reader, which says why it does not read it.
bool FileLooksLikeXml(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  char head[256];
  ssize_t n = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = ::read(fd, head, sizeof head);
  ::close(fd);
  return n > 0 && LooksLikeXml(std::string_view(head, static_cast<std::size_t>(n)));
}

int ElementNumber(const char* className, const char* member) {
  const catalogue::ClassDef* cls = catalogue::FindClass(className);
  int index = cls ? cls->FindMember(member) : -1;
  return index < 0 ? 0 : cls->members[static_cast<std::size_t>(index)].number;
}
int ElementNumber(MemberId member) { return ElementNumber(catalogue::ObjectTypeNameOf(member.typeId), member.name); }

}  // namespace

std::string LockHolderText(const std::string& path, const LockOwner& holder) {
  if (holder.pid <= 0) return FillFormat(DocText(kTextHeldByUnknown), {PathText(path), PathText(LockPathOf(path))});
  std::string user, host;
  Utf8ToCp1252Lossy(holder.user, user);
  Utf8ToCp1252Lossy(holder.host, host);
  return FillFormat(DocText(kTextHeldBy), {PathText(path), user, host, std::to_string(holder.pid), holder.since});
}

Gaeb90Exchange& BuiltInGaeb90() {
  static BuiltInExchange exchange;
  return exchange;
}

BidDocument::BidDocument(GaebTree& tree, DocumentHost& host, Gaeb90Exchange& gaeb90)
    : tree_(tree), host_(host), gaeb90_(gaeb90) {
  InstallMessageTexts();
}

void BidDocument::InstallMessageTexts() {
  const auto& builtIn = DefaultMessageTexts();
  for (int k = 1; k <= 35; ++k) tree_.SetMessageText(k, resources::LoadString(25000 + k - 1, builtIn[k]));
  for (int k = kMsgNulByte; k <= kMsgLastReaderText; ++k)
    tree_.SetMessageText(k, resources::LoadString(29500 + k - kMsgNulByte, builtIn[k]));
}

void BidDocument::SetDocumentPath(const std::string& path, bool addToRecentList) {
  path_ = WithExtension(path, kWorkingFileExtension);
  if (addToRecentList) host_.AddToRecentFiles(path_);
}

ReadSettings BidDocument::PrepareRead(ProgressSink* progress) {
  // A fresh hook for every read: whether a file is of the 1999 edition is a property of
  // that file alone.
  hook_ = Version1999Hook();
  ReadSettings settings;
  settings.toAnsi = true;
  settings.hook = &hook_;
  settings.progress = progress;
  return settings;
}

void BidDocument::AddObserver(DocumentObserver* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void BidDocument::RemoveObserver(DocumentObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void BidDocument::NotifyChanged(const ChangeSet& changes) {
  if (changes.Empty()) return;
  // A copy of the list: an observer may remove itself while it is told.
  const std::vector<DocumentObserver*> observers = observers_;
  for (DocumentObserver* o : observers) o->OnDocumentChanged(changes);
}

void BidDocument::AboutToReset() {
  const std::vector<DocumentObserver*> observers = observers_;
  for (DocumentObserver* o : observers) o->OnDocumentAboutToReset();
  // Edits of the tree that goes refer to objects about to be destroyed.
  Undo().Clear();
  editor_.Reset();
  reviewMarks_.clear();
}

void BidDocument::ResetDone() {
  Undo().Clear();
  editor_.Reset();
  const std::vector<DocumentObserver*> observers = observers_;
  for (DocumentObserver* o : observers) o->OnDocumentReset();
}

bool BidDocument::HoldsBid() const { return tree_.Slot(kinds::GAEB::Vergabe) != nullptr; }

bool BidDocument::NewDocument() {
  neverSaved_ = false;
  restored_ = false;
  path_.clear();
  LetGoOfWorkingFile();
  AboutToReset();
  tree_.Reset();
  ResetDone();
  return true;
}

bool BidDocument::OpenDocument(const std::string& path) {
  if (!CanRead(path)) {
    host_.ShowMessage(FillFormat(DocText(kTextOpenFailed), {PathText(path)}), "");
    return false;
  }
  if (EndsWithNoCase(path, kWorkingFileExtension)) {
    ReadWorkingFile(path);
  } else {
    // The import has chosen a free working-file name beside the file; it is kept, so that
    // saving never overwrites another working file of the same name.
    ImportFile(path, TenderFormat::kGaeb2000);
  }
  return true;
}

bool BidDocument::ReadWorkingFile(const std::string& path) {
  // A file that is no working file, or one cut short, leaves the document that was loaded.
  KeptDocument kept = KeepDocument();
  AboutToReset();
  tree_.Reset();
  std::unique_ptr<ProgressSink> progress = host_.OpenProgress(DocText(kTextReading));
  const ReadResult read = tree_.Read(path.c_str(), PrepareRead(progress.get()));
  const std::string refused = read.status == ReadResult::kNoFile ? RefusalOf(tree_) : std::string();
  const bool ours = tree_.FindPrivateObject(kSettingsObject) != nullptr;
  // The writer puts the counts of what it wrote behind the top object: a working file holding
  // fewer has lost a part on its way (a copy broken off, a sector gone).
  const ReadCounts& counts = read.counts;
  if (ours && !tree_.readStoppedEarly && counts.trailerObjects >= 0 &&
      (counts.objects < counts.trailerObjects || counts.elements < counts.trailerElements)) {
    RaiseMessage(&tree_, nullptr, kError, kCodeBrokenBlock, counts.trailerLine, 0, "",
                 FillFormat(tree_.GetMessageText(kMsgFewerThanTrailer),
                            {std::to_string(counts.trailerObjects), std::to_string(counts.trailerElements),
                             std::to_string(counts.objects), std::to_string(counts.elements)}));
    tree_.readStoppedEarly = true;
  }
  cutShort_ = tree_.readStoppedEarly;
  const std::string stop = cutShort_ ? StopReason(tree_) : std::string();
  // A working file as this program writes it reads without a word from the reader: its
  // structure and values passed the check when the tender was imported, and every edit since
  // was checked as it was typed. The full check is for what can go wrong, a file that made
  // the reader speak (damaged, cut short, edited by hand).
  if (!ours || !tree_.AllMessages().empty() || tree_.readStoppedEarly) tree_.Check();
  if (ours && !cutShort_) {
    neverSaved_ = false;
    restored_ = false;
    progress.reset();
    // The path first, so that the windows show the new name when they take up the tree.
    SetDocumentPath(path, true);
    TakeWorkingFile(path_, true);
    ResetDone();
    // Another program holds the file: the user may go on in a copy of his own at once.
    std::string copy;
    if (readOnly_ && host_.OfferCopyOfHeldFile(path_, holder_) && host_.ChooseWorkingFile(path_, copy) && !copy.empty())
      SaveDocument(copy);
    return true;
  }
  progress.reset();
  if (ours)
    host_.ShowMessage(FillFormat(DocText(kTextCutShort), {PathText(path)}) + stop, DocText(kTextError));
  else
    host_.ShowMessage(refused.empty() ? FillFormat(DocText(kTextNotAWorkingFile), {PathText(path)}) : refused, "");
  // A file that is no working file, or only part of one, does not become the document's path:
  // saving would replace it.
  RestoreDocument(kept);
  return false;
}

bool BidDocument::SaveDocument(const std::string& path) {
  host_.CommitCurrentView();
  const bool own = !path_.empty() && (path == path_ || SameFile(path, path_));
  if (own) {
    std::string redirect;
    if (!MayReplaceOwnFile(path, redirect)) return !redirect.empty() && SaveDocument(redirect);
  }
  // The target's lock: the document's from now on under kWhileOpen, let go after the write
  // otherwise. A file that another program holds is not written.
  WorkingFileLock targetLock;
  if (lockPolicy_ != LockPolicy::kIgnore && !(own && lock_.Held())) {
    LockOwner holder;
    if (targetLock.Acquire(path, &holder) == LockStatus::kHeld) {
      host_.ShowMessage(LockHolderText(path, holder) + "\n\n" + DocText(kTextNotSavedHeld), "");
      return false;
    }
  }
  PrivateObject(tree_, kSettingsObject, true);
  const std::size_t messagesBefore = tree_.AllMessages().size();
  const std::size_t ownBefore = tree_.Messages().size();
  bool written;
  int error = 0;
  {
    std::unique_ptr<ProgressSink> progress = host_.OpenProgress(DocText(kTextWriting));
    written = tree_.WriteFile(path.c_str(), progress.get(), &error) == 1;
  }
  if (!written) {
    // The writer's own note about the failure is not a finding about the bid; the user is
    // told here, and the tree stays as it was.
    tree_.AllMessagesMutable().resize(messagesBefore);
    if (tree_.HasExtra()) tree_.Extra().messages.resize(ownBefore);
    host_.ShowMessage(WithReason(FillFormat(DocText(kTextSaveFailed), {PathText(path)}), error), "");
    return false;
  }
  neverSaved_ = false;
  restored_ = false;
  Undo().SetClean();
  SetDocumentPath(path, true);
  identity_ = FileIdentity::Of(path);
  readOnly_ = false;
  holder_ = LockOwner();
  if (lockPolicy_ == LockPolicy::kWhileOpen && targetLock.Held()) lock_ = std::move(targetLock);
  return true;
}

bool BidDocument::MayReplaceOwnFile(const std::string& path, std::string& redirect) {
  if (readOnly_) {
    // The other program may have let go of the file meanwhile.
    LockOwner holder;
    if (lock_.Acquire(path, &holder) == LockStatus::kHeld) {
      holder_ = holder;
      if (host_.OfferCopyOfHeldFile(path, holder_)) host_.ChooseWorkingFile(path, redirect);
      return false;
    }
    readOnly_ = false;
    holder_ = LockOwner();
  }
  if (FileIdentity::Of(path) == identity_) return true;
  switch (host_.AskChangedOnDisk(path)) {
    case ChangedFileAnswer::kOverwrite: return true;
    case ChangedFileAnswer::kSaveElsewhere: host_.ChooseWorkingFile(path, redirect); return false;
    case ChangedFileAnswer::kCancel: return false;
  }
  return false;
}

void BidDocument::TakeWorkingFile(const std::string& path, bool lock) {
  LetGoOfWorkingFile();
  identity_ = FileIdentity::Of(path);
  if (lock && lockPolicy_ == LockPolicy::kWhileOpen && lock_.Acquire(path, &holder_) == LockStatus::kHeld)
    readOnly_ = true;
}

std::string BidDocument::RecoveryText() {
  PrivateObject(tree_, kSettingsObject, true);
  std::string text;
  tree_.WriteToBuffer(text);
  return text;
}

bool BidDocument::RestoreRecoveryCopy(const std::string& copyPath, const std::string& originalPath,
                                      const FileIdentity& identity) {
  AboutToReset();
  tree_.Reset();
  const std::string refused = tree_.Read(copyPath.c_str(), PrepareRead(nullptr)).status == ReadResult::kNoFile
                                  ? RefusalOf(tree_)
                                  : std::string();
  tree_.Check();
  if (!tree_.FindPrivateObject(kSettingsObject) || tree_.readStoppedEarly) {
    host_.ShowMessage(refused.empty() ? FillFormat(DocText(kTextNotAWorkingFile), {PathText(copyPath)}) : refused, "");
    tree_.Reset();
    path_.clear();
    neverSaved_ = false;
    restored_ = false;
    LetGoOfWorkingFile();
    ResetDone();
    return false;
  }
  path_ = originalPath;
  TakeWorkingFile(path_, !path_.empty());
  identity_ = identity;
  neverSaved_ = true;
  restored_ = true;
  ResetDone();
  return true;
}

void BidDocument::LetGoOfWorkingFile() {
  lock_.Release();
  readOnly_ = false;
  holder_ = LockOwner();
  identity_ = FileIdentity();
}

void BidDocument::ImportD83() {
  std::string path;
  TenderFormat format = TenderFormat::kGaeb2000;
  if (!host_.ChooseTender(path, format) || path.empty()) return;
  if (!host_.PromptSaveChanges()) return;
  ImportFile(path, format);
}

bool BidDocument::ImportFile(const std::string& path, TenderFormat format) {
  // A file that gives no bid leaves the user with the document he had: its content is kept
  // aside as its working file would hold it and read back below.
  KeptDocument kept = KeepDocument();
  // The working file does not exist yet: it joins the recent files once it is saved.
  SetDocumentPath(FreePath(WithExtension(path, kWorkingFileExtension), FileExists), false);

  AboutToReset();
  tree_.Reset();
  std::unique_ptr<ProgressSink> progress = host_.OpenProgress(DocText(kTextReading));
  tree_.AddSeverityOverride(kSuppressed, kCodeTooLong, kTypePrjInfo, ElementNumber("PrjInfo", "Name"));

  readAsGaeb90_ = false;
  readAsXml_ = false;
  std::string refused;  // why the GAEB 2000 reader would not read the file at all
  auto readGaeb2000 = [&] {
    const ReadResult read = tree_.Read(path.c_str(), PrepareRead(progress.get()));
    if (read.status == ReadResult::kNoFile) refused = RefusalOf(tree_);
    return read;
  };
  auto readGaeb90 = [&] {
    if (gaeb90_.Import(tree_, path.c_str(), progress.get()) != 1) return false;
    SetSettingInt(tree_, privatenames::kReadAsGaeb90, 1);
    readAsGaeb90_ = true;
    return true;
  };
  if (format == TenderFormat::kXml || FileLooksLikeXml(path)) {
    readAsXml_ = true;
    // These values must be there in GAEB 2000; GAEB DA XML has the element and lets it be
    // empty (a client's postcode, a section's label) or leaves it out (the LV's name and
    // label in an award, the long text beside a short one).
    for (MemberId member : {members::Adresse::PLZ, members::LVBereich::Bez, members::LVInfo::Name, members::LVInfo::Bez,
                            members::Beschreibung::Langtext})
      tree_.AddSeverityOverride(kSuppressed, kCodeValueMissing, member.typeId, ElementNumber(member));
    // What ends the import is said where it was found.
    if (ImportXml(tree_, path.c_str(), progress.get()) == 0 && !tree_.AllMessages().empty()) {
      const MessageRecord& m = tree_.AllMessages().back();
      if (m.line > 0)
        refused = FillFormat(DocText(kTextLogPosition), {std::to_string(m.line), std::to_string(m.column)});
      refused += m.text;
    }
  } else if (format == TenderFormat::kGaeb90) {
    if (!readGaeb90()) {
      // The message stands alone: no progress window of the first read behind it.
      progress.reset();
      host_.ShowMessage(DocText(kTextTryGaeb2000), DocText(kTextWarning));
      progress = host_.OpenProgress(DocText(kTextReading));
      tree_.Reset();
      readGaeb2000();
    }
  } else {
    if (readGaeb2000().format == FileFormat::kGaeb90) {
      progress.reset();
      host_.ShowMessage(DocText(kTextTryGaeb90), DocText(kTextWarning));
      progress = host_.OpenProgress(DocText(kTextReading));
      tree_.Reset();
      readGaeb90();
    }
  }
  // A tender cut short would be priced as a shorter LV: the log shows what was read, and the
  // import ends there.
  cutShort_ = tree_.readStoppedEarly;
  const std::string stop = cutShort_ ? StopReason(tree_) : std::string();

  GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) {
    // The import is aborted with an empty tree; checking that would only report the
    // emptiness, so the check and the log are left out.
    progress.reset();
    if (!cutShort_) host_.ShowMessage(refused.empty() ? DocText(kTextNoAward) : refused, DocText(kTextError));
    tree_.Reset();
  } else {
    GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
    if (bidder && !bidder->Slot(kinds::AN::Adresse)) {
      // Placeholders keep the structural check from reporting what the bidder has yet to
      // fill in; they are taken out again below.
      if (GaebObject* address = bidder->CreateAdresse()) {
        address->Member(members::Adresse::Name1)->SetText(".");
        address->Member(members::Adresse::PLZ)->SetText("0");
      }
    }
    // A bid read as a tender is checked for what a bid carries.
    if (readAsXml_ && IsBid(tree_)) RelaxCheckForBid(tree_);
    tree_.Check();
    // The prices and totals an XML file declares stay as read; where a bid gives no
    // quantities they are worked out, so that recalculating gives the same amounts.
    if (readAsXml_)
      AdoptDeclaredAmounts(tree_);
    else
      ImportRecalculation();
    bidder = vergabe->Slot(kinds::Vergabe::AN);
    if (GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr) {
      if (address->MemberText(members::Adresse::Name1) == ".") address->Member(members::Adresse::Name1)->SetText("");
      if (address->MemberText(members::Adresse::PLZ) == "0") address->Member(members::Adresse::PLZ)->SetText("");
    }
    if (!vergabe->Slot(kinds::Vergabe::AG)) vergabe->CreateAG();
    if (!vergabe->Slot(kinds::Vergabe::AN)) vergabe->CreateAN();
  }
  progress.reset();

  if (!tree_.AllMessages().empty()) {
    ReportRequest report;
    const LogKind kind = readAsXml_ ? LogKind::kXml : readAsGaeb90_ ? LogKind::kGaeb90 : LogKind::kGaeb2000;
    if (MakeImportLogReport(tree_, path, kind, report)) host_.RunReport(report);
  }
  if (cutShort_)
    host_.ShowMessage(FillFormat(DocText(kTextCutShort), {PathText(path)}) + stop + "\n\n" + DocText(kTextNoAward),
                      DocText(kTextError));
  if (tree_.Slot(kinds::GAEB::Vergabe) && !cutShort_) {
    neverSaved_ = false;
    restored_ = false;
    // The working file is not there yet; one that appears before the first save was made
    // by somebody else.
    TakeWorkingFile(path_, false);
    host_.OnTenderImported(tree_);
    ResetDone();
    return true;
  }
  RestoreDocument(kept);
  return false;
}

BidDocument::KeptDocument BidDocument::KeepDocument() {
  KeptDocument kept;
  kept.path = path_;
  kept.unsaved = HasUnsavedWork();
  kept.readAsGaeb90 = readAsGaeb90_;
  kept.readAsXml = readAsXml_;
  if (tree_.FirstChild()) {
    host_.CommitCurrentView();
    tree_.WriteToBuffer(kept.text);
  }
  return kept;
}

void BidDocument::RestoreDocument(const KeptDocument& kept) {
  AboutToReset();
  tree_.Reset();
  if (!kept.text.empty()) {
    tree_.ReadBuffer(kept.text, kept.path.c_str(), PrepareRead(nullptr));
    tree_.Check();
    // What reading back found was found in the document before, and told then.
    tree_.ClearMessages();
  }
  path_ = kept.path;
  readAsGaeb90_ = kept.readAsGaeb90;
  readAsXml_ = kept.readAsXml;
  // The edits before cannot be taken back any more, but they are still not saved.
  neverSaved_ = kept.unsaved;
  ResetDone();
}

void BidDocument::ImportRecalculation() {
  const std::string positionText = DocText(kTextPositionRecalculated);
  const std::string surchargeText = DocText(kTextSurchargeRecalculated);
  // The notes go into the log's list only, with the OZ shown under the mask read once.
  const catalogue::OzMask mask(tree_);
  auto note = [&](GaebObject& object, const std::string& text) {
    RaiseTreeMessage(tree_, &object, kWarning, kCodeRecalculated, text,
                     {mask.Format(object.MemberText(members::Position::OZ))});
  };
  std::vector<GaebNode*> surchargeLists;
  std::unordered_set<GaebObject*> seen;
  // Depth first, children before the next sibling; an explicit stack, as the nesting of a
  // file is not ours to bound.
  std::vector<GaebNode*> stack;
  if (GaebObject* first = tree_.FirstChildObject()) stack.push_back(first);
  while (!stack.empty()) {
    GaebNode* node = stack.back();
    stack.pop_back();
    if (GaebObject* next = GaebObject::NextObject(node)) stack.push_back(next);
    auto& object = static_cast<GaebObject&>(*node);
    if (GaebObject* child = object.FirstChildObject()) stack.push_back(child);
    if (object.TypeId() == kTypePosition && !object.MemberText(members::Position::EP).empty()) {
      RecalcPosition(object);
      note(object, positionText);
    } else if (object.TypeId() == kTypeZuschlPosition &&
               !object.MemberText(members::ZuschlPosition::Zuschlag).empty()) {
      note(object, surchargeText);
      if (seen.insert(object.Parent()).second) surchargeLists.push_back(&object);
    }
  }
  // Each list of surcharge positions once, after every position has its new total: the
  // surcharges rest on the totals before them, and those are final by now.
  RecalcSurchargesOfEach(surchargeLists);
}

ExportResult BidDocument::ExportD84() {
  if (!PrepareBid()) return ExportResult::kStoppedByCheck;
  BidFormat format = OfferedBidFormat();
  std::string path;
  if (!host_.ChooseBidFile(ProposedBidPath(format), format, path) || path.empty()) return ExportResult::kCancelled;
  return WriteBid(path, format) ? ExportResult::kWritten : ExportResult::kWriteFailed;
}

bool BidDocument::PrepareBid() {
  host_.CommitCurrentView();
  // The address and the recalculation are edits (undoable, in a change set); when they find
  // nothing to change the export leaves the document as it was.
  editor_.EnsureBidderAddress();
  // Totals the edits have kept current need no second pass (nor its undo step). The check
  // comes after them: it names every total that could not be computed.
  if (!editor_.TotalsCurrent()) editor_.RecalculateAll();
  return CheckD84(tree_, host_, path_);
}

BidFormat BidDocument::OfferedBidFormat() {
  if (IsXmlBorn(tree_)) return BidFormat::kX84;
  return GetSettingInt(tree_, privatenames::kReadAsGaeb90, 0) == 1 ? BidFormat::kGaeb90 : BidFormat::kGaeb2000;
}

std::string BidDocument::ProposedBidPath(BidFormat format) const { return WithExtension(path_, BidExtension(format)); }

bool BidDocument::WriteBid(const std::string& path, BidFormat format) {
  // The bid written over its own working file would leave only the D84.
  if (SameFile(path, path_)) {
    host_.ShowMessage(FillFormat(DocText(kTextExportOverInput), {PathText(path)}), "");
    return false;
  }
  // Every writer states the bid's phase in what it writes (the D84 copy, the XML document,
  // the GAEB 90 header): the document's own tree keeps the phase it was read with.
  bool written;
  int error = 0;
  {
    std::unique_ptr<ProgressSink> progress = host_.OpenProgress(DocText(kTextWriting));
    if (format == BidFormat::kGaeb90) {
      // Its findings stand in the document's log, as the import's do.
      written = gaeb90_.Export(tree_, path.c_str(), progress.get(), tree_.AllMessagesMutable(), error) == 1;
    } else if (format == BidFormat::kX84) {
      // The X84 computes its gross sum from the totals, which are current from PrepareBid;
      // the gross sum the working file keeps is the editor's.
      X84Options options;
      options.version = xmlVersion_;
      options.vatRate = defaultVatRate_;
      options.force = forceX84_;
      std::vector<std::string> problems;
      options.problems = &problems;
      written = ExportX84(tree_, path.c_str(), options, &error) == 1;
      x84Forced_ = written && !problems.empty();
      if (!problems.empty()) {
        // The schema's reasons, whether the bid was refused for them or forced through.
        std::string text = DocText(written ? kTextX84Forced : kTextX84Refused);
        for (const std::string& p : problems) text += "\n" + p;
        host_.ShowMessage(FillFormat(text, {PathText(path)}), "");
        if (!written) return false;
      }
    } else {
      written = WriteD84(tree_, path.c_str(), format == BidFormat::kTavelo, progress.get(), &error) == 1;
    }
  }
  if (!written)
    host_.ShowMessage(WithReason(FillFormat(DocText(kTextExportFailed), {PathText(path)}) + "\n", error), "");
  return written;
}

}  // namespace kalvora::document
