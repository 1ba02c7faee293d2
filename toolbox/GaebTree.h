// The top object `GAEB` of a tree, which is at the same time the toolbox context: name
// pool, message table and list, severity overrides, options, charset state, reader state.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolbox/Message.h"
#include "toolbox/Node.h"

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

class GaebTree : public GaebObject {
 public:
  GaebTree();
  ~GaebTree() override;

  void Reset() override;
  int Check(int mode) override;

  // Reads a GAEB DA 2000 file into this tree. 1 when the file was read or recognised as
  // GAEB 90, 0 when there was nothing to read (also a file that is no regular file, is
  // too large or does not fit into memory). Details are in the messages.
  int Read(const char* path);
  // Reads from a memory buffer; path is only used in messages.
  int ReadBuffer(std::string_view data, const char* path);
  // Writes the whole tree as GAEB DA 2000 text (stamping the header first). 1 on success;
  // on failure message 35 or 34 and the previous file at path is left as it was.
  int WriteFile(const char* path);
  // Writes the whole tree into out, as WriteFile would write the file.
  int WriteToBuffer(std::string& out);
  // Applies every option keyword found in text; 1 when at least one was found.
  int SetOptions(std::string_view text);

  // Message table.
  int SetMessageText(int index, std::string_view text);
  const std::string& GetMessageText(int index) const;
  const std::vector<MessageRecord>& AllMessages() const { return messages_; }
  std::vector<MessageRecord>& AllMessagesMutable() { return messages_; }
  void ClearMessages() { messages_.clear(); }

  void AddSeverityOverride(int severity, int code, int objectTypeId, int elementId);
  // The severity an override gives a message about node, or severity when none matches.
  int OverriddenSeverity(const GaebNode* node, int code, int severity) const;

  NamePool& Names() { return pool_; }
  const NamePool& Names() const { return pool_; }

  // Progress and reader hook; both are cleared at the end of every read.
  ProgressSink* Progress() const { return progress_; }
  void SetProgress(ProgressSink* sink) { progress_ = sink; }
  ReaderHook* ActiveHook() const { return activeHook_; }
  void SetActiveHook(ReaderHook* hook) { activeHook_ = hook; }
  void SetOwnedHook(std::unique_ptr<ReaderHook> hook);
  ReaderHook* OwnedHook() const { return ownedHook_.get(); }

  // Options and charset state.
  bool decimalComma = true;
  bool noWriteRules = false;
  bool noWriteCheck = false;
  bool charsetDecided = false;
  bool convertToOem = false;
  bool convertToAnsi = false;
  bool keepCharacters = false;
  // Converts a value read by the reader in place, following the file's declared charset.
  void ConvertCharset(std::string& text);

  // Reader state (0-based).
  int readerLine = 0;
  int readerColumn = 0;
  int valueColumn = -1;
  // Set by a read that did not get to the end of its file (a NUL byte, memory running
  // out): the tree holds only the part before, and the messages say where reading stopped.
  bool readStoppedEarly = false;
  // The system's error number of the last failed write of a file (errno), 0 when the last
  // write succeeded or failed without one.
  int writeError = 0;

 private:
  enum class Converter { None, AnsiToOem, OemToAnsi };
  Converter converter_ = Converter::None;
  NamePool pool_;
  std::array<std::string, kMessageTextCount> texts_;
  std::vector<MessageRecord> messages_;
  std::vector<SeverityOverride> overrides_;
  ProgressSink* progress_ = nullptr;
  ReaderHook* activeHook_ = nullptr;
  std::unique_ptr<ReaderHook> ownedHook_;
};

// Sets a GAEBInfo's format version (1.1, 11, 2000) and today's date and time, as every file
// written or built by this program carries them.
void StampVersionAndTime(GaebObject& gaebInfo);

// The hook that reads files of the 1999 edition (installed by the option
// "enableVersion1999Compatibility").
std::unique_ptr<ReaderHook> CreateVersion1999Hook();

// The reader's factory: the catalogue class or element kind for a name, a private
// `UnknownObject` for "_" names, or the top object itself for the first "GAEB" block.
// The caller owns the result unless it is the top object; null when the name is unknown.
// Messages 15 and 16 (private block at the top) are raised here.
GaebNode* CreateObject(GaebTree& top, std::string_view name, int depth);

// True when an element line of that name inside that object carries several arguments.
bool TakesSeveralArguments(std::string_view objectName, std::string_view elementName);
// The same by the case-folded catalogue indexes of both names (-1: not a catalogue name).
bool TakesSeveralArgumentsFolded(int objectFolded, int elementFolded);

// Shared by the reader and the creators: cleans the name, records the position, offers the
// child to the hook, files private children, asks the parent's class otherwise, and
// appends the child. True on success; on failure the caller still owns the child.
bool AddChild(GaebNode& parent, std::string_view name, GaebNode& child, int line, int column);

}  // namespace kalvora
