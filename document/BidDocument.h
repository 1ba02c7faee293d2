// SPDX-License-Identifier: GPL-3.0-or-later
// The bid document: the one GAEB tree of the program seen as a bid, with its working file,
// the import of tender requests (GAEB 2000, GAEB 90 or GAEB DA XML) and the export of the
// bid (D84, P84 or X84).
// It shows nothing itself: every question and message goes to its DocumentHost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/Changes.h"
#include "document/DocumentHost.h"
#include "document/Edit.h"
#include "document/Version1999Hook.h"
#include "document/WorkingFileLock.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

// The GAEB 90 reader and writer the document uses; replaceable for tests.
class Gaeb90Exchange {
 public:
  virtual ~Gaeb90Exchange() = default;
  virtual bool Available() const { return true; }
  // 1 on success, 0 otherwise, as the GAEB 90 importer and exporter report.
  virtual int Import(GaebTree& tree, const char* path, ProgressSink* sink) = 0;
  // Writes the tree as a bid (phase 84), whatever phase the tree itself states; the
  // system's reason of a failed write (errno, 0 when there is none) goes to error.
  virtual int Export(GaebTree& tree, const char* path, ProgressSink* sink, int& error) = 0;
};

// The exchange built into the program (a stand-in that always fails when the program was
// built without GAEB 90).
Gaeb90Exchange& BuiltInGaeb90();

// How an export ended.
enum class ExportResult {
  kWritten,
  kStoppedByCheck,  // the D84 check found gaps and the user did not go on
  kCancelled,       // the file dialog was cancelled
  kWriteFailed,
};

inline constexpr const char* kWorkingFileExtension = ".kvr";

// "The file … is being edited by USER on HOST (process, since …)", for the note that a
// working file is held; Windows-1252.
std::string LockHolderText(const std::string& path, const LockOwner& holder);

// The bid document (CAngebotsAbgabeDoc in the older design).
class BidDocument : public ChangeSink {
 public:
  // Installs the toolbox's message texts into tree.
  BidDocument(GaebTree& tree, DocumentHost& host, Gaeb90Exchange& gaeb90 = BuiltInGaeb90());

  GaebTree& Tree() { return tree_; }

  bool NewDocument();
  // A working file (".kvr", any case) is opened; any other file is imported as GAEB 2000
  // first. False only when the file cannot be opened at all.
  bool OpenDocument(const std::string& path);
  // Writes the whole tree as working file. On failure the previous file at path is kept and
  // the user is told. The document's own file is never replaced when another program holds
  // it or changed it on disk since (the host is asked), nor is a file another program holds.
  bool SaveDocument(const std::string& path);

  // How the document keeps to one writer per working file: the desktop program holds the
  // lock of its working file while it is open; a command line writer takes the lock of its
  // target only while it writes; with kIgnore it writes whatever holds the file.
  enum class LockPolicy { kWhileWriting, kWhileOpen, kIgnore };
  void SetLockPolicy(LockPolicy policy) { lockPolicy_ = policy; }
  // True while the working file is held by another program: it was opened read-only, and
  // saving it asks for another name. LockHolder says who holds it.
  bool ReadOnly() const { return readOnly_; }
  const LockOwner& LockHolder() const { return holder_; }
  // The working file as it was when it was read or last saved.
  const FileIdentity& WorkingFileIdentity() const { return identity_; }

  // The tree as its working file would hold it, for a recovery copy.
  std::string RecoveryText();
  // Loads a recovery copy as the unsaved work it is: the document is the working file at
  // originalPath again ("" for an unnamed bid), with identity as that file was when the work
  // began, so that a save still notices a change on disk since. False (the user is told)
  // when the copy is no working file.
  bool RestoreRecoveryCopy(const std::string& copyPath, const std::string& originalPath, const FileIdentity& identity);
  // True from a restore until the work is saved or replaced.
  bool Restored() const { return restored_; }
  // Whether the last open or import met a file cut short (and refused it).
  bool LastReadCutShort() const { return cutShort_; }
  // The document's path always ends in the working-file extension.
  void SetDocumentPath(const std::string& path, bool addToRecentList);
  const std::string& DocumentPath() const { return path_; }
  // True while the tree holds work that no save has written: the undo history is away from
  // its saved state (edits since the last save or load), or the document was read back from
  // elsewhere (a recovery copy, the document kept through a failed import) and never saved.
  bool HasUnsavedWork() const { return neverSaved_ || !(sink_ ? sink_->IsClean() : history_.IsClean()); }
  // True while the tree holds an award (Vergabe): a tender imported, a bid opened or saved.
  bool HoldsBid() const;
  // Whether the user is asked before the document is discarded (new, open, import, close):
  // always while it holds a bid, saved or not, and while it holds unsaved work. An empty
  // document, even one saved under a name, has nothing to lose and goes without a question.
  bool AsksBeforeDiscarding() const { return HasUnsavedWork() || HoldsBid(); }

  // The menu commands: the host's dialog, then ImportFile; PrepareBid, the host's dialog,
  // then WriteBid.
  void ImportD83();
  ExportResult ExportD84();

  // Imports a tender request: a GAEB DA XML file (or any file read as kXml) is read as such,
  // with its declared prices and totals kept as they are; otherwise kGaeb90 tries GAEB 90
  // first and kGaeb2000 GAEB 2000 first, with one fallback to the other format. True when the
  // file held an award (Vergabe).
  bool ImportFile(const std::string& path, TenderFormat format);

  // The export's first step: the form being typed into is committed, the bidder's address
  // made (through the editor, so that undo knows of it), the D84 check run (the user may go
  // on despite its gaps) and every total recalculated. False when the check stopped it.
  bool PrepareBid();
  // The format the import came in, offered again for the bid (asking for a setting gives the
  // tree its settings object).
  BidFormat OfferedBidFormat();
  // The working file's path with the extension of that format.
  std::string ProposedBidPath(BidFormat format) const;
  // Writes the prepared bid. On failure (or over the working file itself) the user is told.
  bool WriteBid(const std::string& path, BidFormat format);

  // Texts 25000 to 25034 as toolbox messages 1 to 35, texts 29500 to 29503 as its messages
  // 38 to 41.
  void InstallMessageTexts();

  // Whether the last import read the file as GAEB 90, or as GAEB DA XML.
  bool ReadAsGaeb90() const { return readAsGaeb90_; }
  bool ReadAsXml() const { return readAsXml_; }

  // The GAEB DA XML version of X84 exports ("3.2" or "3.3"); empty answers in the version of
  // the tender.
  void SetXmlVersion(std::string version) { xmlVersion_ = std::move(version); }
  // Whether an X84 the schema would refuse (a number with more digits than its type) is
  // written anyway; it is refused, with the reasons, unless so.
  void SetForceX84(bool force) { forceX84_ = force; }
  // True when the last X84 written was one the schema refuses, forced through.
  bool X84WasForced() const { return x84Forced_; }
  // The VAT rate an X84 states for an LV that names none (the default rate of the forms).
  void SetDefaultVatRate(std::string rate) { defaultVatRate_ = std::move(rate); }

  // Every change of a bidder's entry goes through the editor.
  Editor& Edits() { return editor_; }
  // Where edits go for undo: the desktop program's stack, or the document's own history.
  UndoSink& Undo() { return sink_ ? *sink_ : history_; }
  void SetUndoSink(UndoSink* sink) { sink_ = sink; }
  EditHistory& History() { return history_; }

  // Positions whose prices were taken from a source that says otherwise of them (another
  // quantity, unit or text: a revised tender priced from the earlier bid); the table marks
  // them for review. Emptied when the tree is replaced.
  std::unordered_set<const GaebObject*>& ReviewMarks() { return reviewMarks_; }

  // Observers are told of resets and changes until they are removed; the document does not
  // own them.
  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);
  void NotifyChanged(const ChangeSet& changes) override;

 private:
  // Before the tree is emptied for a new, opened or imported bid, and once the new one is in.
  void AboutToReset();
  void ResetDone();
  // How this program reads a GAEB DA 2000 file: values in ANSI, the 1999 edition's hook
  // made anew, progress told to the given sink.
  ReadSettings PrepareRead(ProgressSink* progress);
  void ImportRecalculation();
  bool ReadWorkingFile(const std::string& path);
  // The document as it stands, kept aside while an import replaces the tree, and put back
  // when the import gives no bid.
  struct KeptDocument {
    std::string text;  // the tree as its working file would hold it; "" for an empty tree
    std::string path;
    bool unsaved = false;
    bool readAsGaeb90 = false;
    bool readAsXml = false;
  };
  KeptDocument KeepDocument();
  void RestoreDocument(const KeptDocument& kept);
  // The working file at path is now the document's: its identity is what later saves
  // compare with, and under kWhileOpen its lock is taken (or the document is read-only).
  void TakeWorkingFile(const std::string& path, bool lock);
  void LetGoOfWorkingFile();
  // Whether a save of the document's own file may go on (asked of the host when the file
  // changed on disk); redirect gets another path when the user chose to save elsewhere.
  bool MayReplaceOwnFile(const std::string& path, std::string& redirect);

  GaebTree& tree_;
  DocumentHost& host_;
  Gaeb90Exchange& gaeb90_;
  Version1999Hook hook_;
  std::string path_;
  // Read back from elsewhere and not saved since; the undo history cannot tell that.
  bool neverSaved_ = false;
  bool restored_ = false;
  bool cutShort_ = false;
  LockPolicy lockPolicy_ = LockPolicy::kWhileWriting;
  WorkingFileLock lock_;
  bool readOnly_ = false;
  LockOwner holder_;
  FileIdentity identity_;  // of the working file when it was read or last saved
  bool readAsGaeb90_ = false;
  bool readAsXml_ = false;
  std::string xmlVersion_;
  bool forceX84_ = false;
  bool x84Forced_ = false;
  std::string defaultVatRate_;
  // The editor's undo sink: whichever Undo() is at the time (the host sets its own sink
  // after the document is built).
  class UndoRoute : public UndoSink {
   public:
    explicit UndoRoute(BidDocument& doc) : doc_(doc) {}
    void Push(std::unique_ptr<EditCommand> command) override { doc_.Undo().Push(std::move(command)); }
    void Clear() override { doc_.Undo().Clear(); }
    void SetClean() override { doc_.Undo().SetClean(); }
    bool KeepsEdits() const override { return doc_.Undo().KeepsEdits(); }
    bool IsClean() const override { return doc_.Undo().IsClean(); }

   private:
    BidDocument& doc_;
  };
  UndoRoute undoRoute_{*this};
  Editor editor_{tree_, undoRoute_, *this};
  EditHistory history_;
  UndoSink* sink_ = nullptr;
  std::vector<DocumentObserver*> observers_;
  std::unordered_set<const GaebObject*> reviewMarks_;
};

}  // namespace kalvora::document
