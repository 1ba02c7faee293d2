// SPDX-License-Identifier: GPL-3.0-or-later
// The top object `GAEB` of a tree, which is at the same time the toolbox context: name
// pool, message table and list, severity overrides, options. How a read goes (characters,
// hook, progress, where it stands) is the read's own (ReadSettings, the reader).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolbox/Message.h"
#include "toolbox/MessageLog.h"
#include "toolbox/Node.h"
#include "toolbox/NodeStore.h"
#include "toolbox/TreeOptions.h"

namespace kalvora {

class ReaderHook {
 public:
  virtual ~ReaderHook() = default;
  // Returns the element (or argument object) it created or filled, or null to let the
  // reader proceed normally.
  virtual GaebNode* OnElement(GaebNode& object, Arguments args) = 0;
  // Returns true when it has taken the child, false to let the reader attach it.
  virtual bool OnObject(GaebNode& parent, std::string_view name, GaebNode& child) = 0;
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetRange(int low, int high) = 0;
  virtual void SetPosition(int percent) = 0;
};

// Names interned per tree: the same text always gets the same id. The catalogue's own
// names are interned first, in a fixed order, so their ids are the same in every tree.
class NamePool {
 public:
  NamePool();
  int Intern(std::string_view name);
  const std::string& Lookup(int id) const;
  int Count() const { return static_cast<int>(names_.size()); }

 private:
  std::vector<std::unique_ptr<std::string>> names_;
  std::unordered_map<std::string_view, int> index_;
};

// Id of a catalogue name (element or class name) in every tree's pool; -1 if none.
int CatalogueNameId(std::string_view name);

// The format a read recognised.
enum class FileFormat { kNone, kGaeb2000, kGaeb90 };

// How one read takes its file; nothing of it stays with the tree after the read.
struct ReadSettings {
  // Values of a file declared "OEM" become ANSI (Windows-1252); of one declared "ANSI",
  // OEM. A file declared "UNICODE" keeps its values either way, and so does every file
  // with keepCharacters. The header that declares the set is never converted; once a value
  // was converted, the header says what the tree holds now.
  bool toAnsi = false;
  bool toOem = false;
  bool keepCharacters = false;
  // Sees every element line and block before the reader files it; without one, a tree with
  // the option version1999 reads with a hook of that edition made for this read.
  ReaderHook* hook = nullptr;
  // Told how far the read has got.
  ProgressSink* progress = nullptr;
};

// What a read counted, and what the trailer of its top object ("#end[GAEB]N|M", as the
// writer puts it) says was written: objects (blocks) and element lines; -1 without a
// trailer. A working file holding fewer than its trailer says has lost a part.
struct ReadCounts {
  long objects = 0;
  long elements = 0;
  long trailerObjects = -1;
  long trailerElements = -1;
  int trailerLine = 0;  // 0-based
};

// How a read ended: what it found and where its first error stands. The messages tell the
// details.
struct ReadResult {
  enum Status {
    kRead,         // read as GAEB DA 2000 (its messages may still report faults)
    kGaeb90,       // the file is GAEB 90 and was not read
    kNotGaeb2000,  // nothing of GAEB DA 2000 in it
    kNoFile,       // no path, or the file could not be opened
  };
  Status status = kNoFile;
  FileFormat format = FileFormat::kNone;
  // 1-based position of the first error the read raised; 0 when it raised none or the error
  // has no position.
  int errorLine = 0;
  int errorColumn = 0;
  // Reading stopped before the end of the file (a NUL byte, memory running out): the tree
  // holds only the part before.
  bool stoppedEarly = false;
  ReadCounts counts;

  bool IsRead() const { return status == kRead; }
};

// The tree owns every node below it and every value: they come from its store and are
// destroyed with it (or by Reset). A tree may be built on one thread and used on another.
class GaebTree : public GaebObject {
 public:
  GaebTree();
  ~GaebTree();
  GaebTree(const GaebTree&) = delete;
  GaebTree& operator=(const GaebTree&) = delete;

  // Destroys every node below the top object and the tree-wide messages; the name pool,
  // message texts, options and severity overrides stay.
  void Reset();
  // Checks the whole tree; progress, when given, is told how far the check has got.
  int Check(ProgressSink* progress = nullptr);

  // A new node of this tree that is not attached yet (no parent); the tree owns it whether
  // or not it is attached later. Null when memory runs out.
  GaebObject* NewObject(const catalogue::ClassDef& cls) { return store_.NewObject(cls); }
  GaebElement* NewElement(const ElementType* type) { return store_.NewElement(type); }
  // Destroys a node of this tree early, with everything below it: one that is listed is
  // removed from its parent first. The top object itself is never destroyed this way.
  void Destroy(GaebNode* node);
  // Bytes the tree holds for its nodes and values.
  std::size_t MemoryHeld() const { return store_.MemoryHeld(); }
  // How often the tree's memory ran out so far.
  std::size_t MemoryFailures() const { return store_.Memory().Failures(); }

  // Reads a GAEB DA 2000 file into this tree; details are in the messages. A file that is no
  // regular file, is too large or does not fit into memory is not read (kNoFile).
  ReadResult Read(const char* path, const ReadSettings& settings = {});
  // Reads from a memory buffer; path is only used in messages.
  ReadResult ReadBuffer(std::string_view data, const char* path, const ReadSettings& settings = {});
  // Writes the whole tree as GAEB DA 2000 text (stamping the header first). 1 on success;
  // on failure message 35 or 34 and the previous file at path is left as it was. The
  // system's reason of a failed write (errno, 0 when there is none) goes to *error when
  // given.
  int WriteFile(const char* path, ProgressSink* progress = nullptr, int* error = nullptr);
  // Writes the whole tree into out, as WriteFile would write the file.
  int WriteToBuffer(std::string& out);
  TreeOptions& Options() { return options_; }
  const TreeOptions& Options() const { return options_; }

  // Message table.
  int SetMessageText(int index, std::string_view text);
  const std::string& GetMessageText(int index) const;
  // The tree-wide message log.
  const MessageLog& AllMessages() const { return messages_; }
  MessageLog& AllMessagesMutable() { return messages_; }
  void ClearMessages() { messages_.clear(); }

  void AddSeverityOverride(int severity, int code, int objectTypeId, int elementId);
  // The severity an override gives a message about node, or severity when none matches.
  int OverriddenSeverity(const GaebNode* node, int code, int severity) const;

  NamePool& Names() { return pool_; }
  const NamePool& Names() const { return pool_; }

  // The sink of the check under way, which every checked child object moves on; null
  // outside a check or without a sink.
  ProgressSink* CheckProgress() const { return checkProgress_; }

  // Set by a read that did not get to the end of its file (a NUL byte, memory running
  // out): the tree holds only the part before, and the messages say where reading stopped.
  bool readStoppedEarly = false;

 private:
  friend class GaebNode;
  friend class ValueJournal;
  mutable NodeStore store_;  // the nodes are const or not, their memory is the same
  NamePool pool_;
  std::array<std::string, kMessageTextCount> texts_;
  MessageLog messages_;
  std::vector<SeverityOverride> overrides_;
  ProgressSink* checkProgress_ = nullptr;
  TreeOptions options_;
};

// Sets a GAEBInfo's format version (1.1, 11, 2000) and today's date and time, as every file
// written or built by this program carries them.
void StampVersionAndTime(GaebObject& gaebInfo);

// The hook that reads files of the 1999 edition (made for each read of a tree with the
// option version1999).
std::unique_ptr<ReaderHook> CreateVersion1999Hook();

// The reader's factory: the catalogue class or element kind for a name, a private
// `UnknownObject` for "_" names, or the top object itself for the first "GAEB" block.
// Whatever it returns belongs to top (a refused node may be given back early with
// top.Destroy); null when the name is unknown. Messages 15 and 16 (private block at the
// top) are raised here.
GaebNode* CreateObject(GaebTree& top, std::string_view name, int depth);
// The same for a name that is cleaned already (CleanName, or the name itself when cleaning
// leaves nothing).
GaebNode* CreateNamedObject(GaebTree& top, std::string_view cleanName, int depth);

// True when an element line of that name inside that object carries several arguments.
bool TakesSeveralArguments(std::string_view objectName, std::string_view elementName);
// The element names whose lines carry several arguments inside an object of that name.
std::vector<std::string_view> SeveralArgumentElements(std::string_view objectName);

// Shared by the reader and the creators: cleans the name, records the position, offers the
// child to the hook of the read (the reader's, none for anybody else), files private
// children, asks the parent's class otherwise, and appends the child. True on success; on
// failure the child stays unattached.
bool AddChild(GaebNode& parent, std::string_view name, GaebNode& child, int line, int column);
// The same for a name that is cleaned already.
bool AddNamedChild(GaebNode& parent, std::string_view cleanName, GaebNode& child, int line, int column,
                   ReaderHook* hook = nullptr);

inline NodeStore& GaebNode::Store() const {
  if (flags_ & kFlagTree) return static_cast<const GaebTree*>(this)->store_;
  if (flags_ & kFlagFree) return *reinterpret_cast<const FreeHolder*>(this)->store;
  return NodeStore::OfPagedNode(*this);
}

}  // namespace kalvora
