// SPDX-License-Identifier: GPL-3.0-or-later
// The nodes of a GAEB DA 2000 object tree: objects (blocks) and elements (named values).
// Every node and every value lives in the memory of its tree (its arena) and dies with the
// tree, or earlier when it is removed; node pointers are handles that never own anything.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/Decimal.h"
#include "toolbox/ElementType.h"
#include "toolbox/Message.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Ids.h"

namespace kalvora {

namespace catalogue {
struct ClassDef;
class CompletionList;
}  // namespace catalogue

class GaebObject;
class GaebElement;
class GaebTree;
class NodeStore;
class ReaderHook;
class TreeHandler;
class TreeVisitor;

// Argument list of an element line: [0] is the element name, the rest its arguments.
using Arguments = std::span<const std::string>;

// Where the reader of a GAEB DA 2000 file stands (0-based) and the hook of its read, as it
// hands them to the nodes it fills; a program filling nodes has neither.
struct ReadPlace {
  ReaderHook* hook = nullptr;
  int line = 0;
  int column = 0;
};

// Rarely needed per-node data, created on first need and kept beside the tree's nodes.
struct NodeExtra {
  NodeExtra();
  ~NodeExtra();
  std::string comment;
  GaebObject* userLink = nullptr;
  std::vector<MessageRecord> messages;
  // Long texts: the last good plain-text conversion of an RTF value, and the parsed bidder
  // text completions.
  std::string plain;
  std::unique_ptr<catalogue::CompletionList> completions;
};

class GaebNode {
 public:
  GaebNode(const GaebNode&) = delete;
  GaebNode& operator=(const GaebNode&) = delete;

  // Takes a parsed element line; returns the element (or argument object) that received
  // it, or null when the name is not one of the class's. Elements take nothing.
  GaebNode* ReadElement(Arguments args);
  // Takes a freshly read child into the matching member slot; null when not accepted.
  GaebNode* AttachChild(std::string_view name, GaebNode* child);
  bool IsEmpty() const;
  bool IsElement() const { return (flags_ & kFlagElement) != 0; }
  bool IsObject() const { return !IsElement(); }
  // True when this node or anything below it has a message.
  bool HasMessages() const;
  // Structural check (objects) or value check with no flags (elements); 1 when clean.
  int Check();
  // Object type id (100 and up) or element kind (10000 to 10010).
  int TypeId() const;
  // Walks with a visitor; returns the visitor's flags.
  unsigned Accept(TreeVisitor& visitor);
  int Traverse(TreeHandler& handler);

  int ElementId() const { return elementId_; }
  void SetElementId(int id) { elementId_ = id; }

  // Raises a message about this node at its recorded position, with the node's name.
  int AddMessage(std::string_view text, int severity, int code);
  // The tree's message text with that index; "" outside the table or without tree.
  const std::string& MessageText(int index) const;
  const std::vector<MessageRecord>& Messages() const;

  // The name from the pool of this node's tree; "" for a node that belongs to no tree.
  const std::string& Name() const;
  void SetName(std::string_view name);
  int NameId() const { return nameId_; }
  void SetNameId(int id) { nameId_ = id; }

  // The top object at the end of the parent chain, or null when the chain ends elsewhere.
  GaebTree* Root() const;
  // The tree whose memory holds this node, attached or not; null for a free element.
  GaebTree* Tree() const;
  // "GAEB.Vergabe.LV.LVBereich(01).Position(01020010)" style path, used in messages.
  std::string Path() const;
  int Depth() const;

  GaebObject* Parent() const { return parent_; }
  void SetParent(GaebObject* parent) { parent_ = parent; }
  // Neighbours in the parent's child list; null at the ends or when not listed.
  GaebNode* NextSibling() const { return next_; }
  GaebNode* PreviousSibling() const { return prev_; }
  bool IsListed() const { return (flags_ & kFlagListed) != 0; }

  // First node with the same TypeId in the parent's list, and the neighbours of the same
  // kind; for elements with a non-zero ElementId the ElementId must match too.
  GaebNode* FirstOfKind() const;
  GaebNode* NextOfKind() const;
  GaebNode* PreviousOfKind() const;

  const std::string& Comment() const;
  void SetComment(std::string_view text);
  GaebObject* UserLink() const;
  void SetUserLink(GaebObject* object) { Extra().userLink = object; }
  int Line() const { return line_; }
  int Column() const { return column_; }
  void SetPosition(int line, int column) {
    line_ = line;
    column_ = column;
  }

  NodeExtra& Extra();
  bool HasExtra() const { return (flags_ & kFlagExtra) != 0; }

 protected:
  enum Flags : uint8_t {
    kFlagElement = 1,
    kFlagListed = 2,
    kFlagMember = 4,       // elements: built into their object, never in the list on their own
    kFlagExtra = 8,        // has a NodeExtra in its store
    kFlagValue = 16,       // elements: holds a value (the empty text included)
    kFlagTree = 32,        // the top object of a tree, which holds its own store
    kFlagFree = 64,        // a free element with a store of its own
    kFlagJournaled = 128,  // elements: recorded by the journal open on the tree
  };

  explicit GaebNode(uint8_t flags) : flags_(flags) {}
  ~GaebNode() = default;

  // The store whose memory holds this node: its tree's, or a free element's own. Defined
  // with the tree (toolbox/GaebTree.h).
  inline NodeStore& Store() const;
  bool SameKind(const GaebNode* other) const;
  const NodeExtra* FindExtra() const;
  void SetListed(bool listed) { flags_ = listed ? (flags_ | kFlagListed) : (flags_ & ~kFlagListed); }

  friend class GaebObject;
  friend class GaebTree;
  friend class NodeStore;
  friend class ValueJournal;

  GaebObject* parent_ = nullptr;
  GaebNode* prev_ = nullptr;
  GaebNode* next_ = nullptr;
  int32_t nameId_ = 0;
  int32_t elementId_ = 0;
  int32_t line_ = -1;
  int32_t column_ = -1;
  uint8_t flags_;
  uint8_t type_ = 0;  // elements: ElementTypeIndex of the value kind and format
};

// A named value. No value (null) and the empty text are different.
class GaebElement : public GaebNode {
 public:
  bool IsEmpty() const { return size_ == 0; }
  int Check();
  int TypeId() const { return Type().kind; }

  const ElementType& Type() const { return ElementTypeAt(type_); }
  ElementKind Kind() const { return Type().kind; }
  bool IsMember() const { return (flags_ & kFlagMember) != 0; }
  void SetMember(bool member) { flags_ = member ? (flags_ | kFlagMember) : (flags_ & ~kFlagMember); }
  bool IsText() const { return Kind() != KindNumber; }
  bool IsReal() const { return Type().isReal; }
  bool IsInteger() const { return Type().isInteger; }
  int MaxLength() const { return Kind() == KindNumber ? Type().digits : Type().maxLength; }
  void Format(int& digits, int& decimals) const {
    digits = Type().digits;
    decimals = Type().decimals;
  }

  // Allowed values of this element in its parent object; 0 = any value.
  int AllowedValueCount() const;
  std::string AllowedValueText(int index) const;
  int AllowedValueNumber(int index) const;

  bool HasValue() const { return (flags_ & kFlagValue) != 0; }
  std::optional<std::string_view> Value() const {
    if (!HasValue()) return std::nullopt;
    return Text();
  }
  // The value, or "" when there is none; valid until the value changes. Never a null pointer,
  // so that it can go to memchr and the like even when empty.
  std::string_view Text() const { return {data_ ? data_ : "", size_}; }
  void ClearValue();
  // Replaces the value (null clears it; dates are normalised to dd.mm.yyyy) and appends the
  // element to its parent's child list if it is not there yet; returns 1, 0 when memory
  // runs out (the element keeps its value then).
  int SetText(std::optional<std::string_view> text);
  int SetText(const char* text) { return text ? SetText(std::string_view(text)) : SetText(std::nullopt); }
  // Puts back a value exactly as it was (no date normalisation), for undo; a value lists the
  // element in its parent like SetText. 0 when memory runs out.
  int RestoreValue(std::optional<std::string_view> value);
  void SetInteger(long long n);
  // Numbers: x with the element's decimals (rounded by the rule when it carries more), with
  // a decimal comma when the tree asks for one (or the element belongs to no tree), else a
  // point; text kinds and an invalid x: no effect, false.
  bool SetDecimal(const Decimal& x);
  // Numbers: the value (Decimal::ParseStored: no value or an empty text is 0, a text that
  // is no number is invalid); text kinds: 0.
  Decimal Number() const;
  // The decimals of a number element's format (0 below 1).
  int Decimals() const;
  long long Integer() const;
  void TrimLeading();
  void TrimTrailing();

  // Value check with flags 1 (mandatory) and 0x10 (also check the repetitions).
  int CheckValue(int flags, GaebObject* parent);

 protected:
  friend class NodeStore;
  friend class GaebObject;
  explicit GaebElement(uint8_t type) : GaebNode(kFlagElement) {
    type_ = type;
    elementId_ = 1;
  }

 private:
  // Tells the journal open on the tree (if any) that the value or the listing is about to
  // change.
  void WillChange();
  // Stores text as the value without the date rule and without joining the list.
  bool StoreValue(std::string_view text);
  void FreeValue();
  void ValueChanged();

  uint32_t size_ = 0;
  char* data_ = nullptr;  // in the store's memory; not terminated
};

// A long text: keeps the last plain-text conversion of an RTF value and the parsed bidder
// text completions, both derived from the value and dropped whenever it changes.
class LongTextElement : public GaebElement {
 public:
  catalogue::CompletionList& Completions();
  std::string& PlainCache() { return Extra().plain; }

 private:
  friend class NodeStore;
  explicit LongTextElement(uint8_t type) : GaebElement(type) {}
};

// Destroys a free element together with its store.
struct FreeElementDeleter {
  void operator()(GaebElement* element) const noexcept;
};
// A free element: no parent, name or value, member flag 0, element id 1. It belongs to no
// tree and is owned by this handle alone, which never lets go of it: a tree takes only nodes
// of its own (GaebTree::NewElement).
class FreeElement {
 public:
  explicit FreeElement(GaebElement* element) : element_(element) {}
  GaebElement* get() const { return element_.get(); }
  GaebElement* operator->() const { return element_.get(); }
  GaebElement& operator*() const { return *element_; }

 private:
  std::unique_ptr<GaebElement, FreeElementDeleter> element_;
};
FreeElement CreateTextElement(int maxLength);
FreeElement CreateNumberElement(int digits, int decimals);
FreeElement CreateElementOfType(const ElementType* type);

// The single-line plain text of an element's value: RTF converted to text, line breaks
// removed, ends trimmed.
std::string PlainText(const GaebElement& element);
// The value as it is shown and printed over several lines: RTF converted to text with its
// line breaks and blanks kept (PlainText when the RTF cannot be read), other text as it
// stands.
std::string MultiLineText(const GaebElement& element);

// Flags returned by TreeVisitor operations.
enum VisitFlags : unsigned {
  kVisitStop = 4,            // stop the whole walk
  kVisitSkipAll = 8,         // skip children and leave
  kVisitSkipChildren = 0x10  // skip children, still call leave
};

// An object: a catalogue class instance (or a private object), with member elements built
// on first use, one slot per accepted child kind holding the first child of that kind, and
// the general child list that keeps the order of reading and writing.
class GaebObject : public GaebNode {
 public:
  GaebNode* ReadElement(Arguments args);
  // ReadElement with the case-folded catalogue index of args[0] already looked up, for the
  // reader at place.
  GaebNode* ReadElementFolded(Arguments args, int folded, const ReadPlace& place = {});
  GaebNode* AttachChild(std::string_view name, GaebNode* child);
  bool IsEmpty() const { return !first_ && !FirstPrivateObject() && !FirstPrivateElement(); }
  bool HasMessages() const;
  int Check();
  int TypeId() const;
  unsigned Accept(TreeVisitor& visitor);
  int Traverse(TreeHandler& handler);

  const catalogue::ClassDef& Class() const { return *cls_; }
  bool IsArgumentObject() const;

  // Hints for long walks over many objects (pricing a big LV is bound by memory, not by
  // arithmetic): ask the processor to fetch the member table, or the members themselves.
  void PrefetchTable() const {
    if (table_) __builtin_prefetch(table_);
  }
  void PrefetchMembers() const;

  // Clears members and slots, the messages and every child; gives the class name again.
  void Reset();
  // Asks the parent to remove (and destroy) this object; 0 without parent.
  int Detach();

  // Child list.
  GaebNode* FirstChild() const { return first_; }
  GaebNode* LastChild() const { return last_; }
  GaebObject* FirstChildObject() const;
  GaebElement* FirstChildElement() const;
  static GaebObject* NextObject(const GaebNode* node);
  static GaebElement* NextElement(const GaebNode* node);
  // Sets node's parent to this object and appends it unless it is listed already. The node
  // must belong to this object's tree, which owns it either way; 1, 0 when it does not.
  int AppendChild(GaebNode* node);
  // Moves node directly in front of before (to the front when before is null); returns
  // the node now first in the list.
  GaebNode* MoveChild(GaebNode* node, GaebNode* before);
  // Unlinks the child, fixes the slots and private heads, and destroys it (member elements
  // are only unlinked). Returns 1 when found.
  int RemoveChild(GaebNode* child);
  // Unlinks the child without destroying it, so that it can be attached elsewhere in the same
  // tree, which still owns it; null when it is not a child or a member element.
  GaebNode* ReleaseChild(GaebNode* child);

  int CountObjects() const;
  int CountElements() const;

  // Member elements by declaration index or by name (case-insensitive); Member builds the
  // element on first use, FindMember returns null while it has never been built.
  GaebElement* Member(int index);
  GaebElement* Member(std::string_view name);
  GaebElement* FindMember(int index) const {
    return index >= 0 && index < kSlotKey ? static_cast<GaebElement*>(Entry(static_cast<uint16_t>(index))) : nullptr;
  }
  GaebElement* FindMember(std::string_view name) const;
  // True when the member exists and has a non-empty value.
  bool MemberHasValue(std::string_view name) const;
  bool MemberHasValue(int index) const {
    const GaebElement* e = FindMember(index);
    return e && !e->IsEmpty();
  }
  // The member's text, "" when it has none.
  std::string_view MemberText(std::string_view name) const;
  int MemberIndex(std::string_view name) const;
  // The declaration index of a member element of this object that was built; -1 otherwise.
  int MemberIndexOf(const GaebElement& element) const;
  // The same by compile-time name (toolbox/catalogue/Members.h): the row index directly for
  // an object of the id's class, the name's member for any other class.
  GaebElement* Member(MemberId id) { return Member(MemberIndex(id)); }
  GaebElement* FindMember(MemberId id) const { return FindMember(MemberIndex(id)); }
  bool MemberHasValue(MemberId id) const {
    const GaebElement* e = FindMember(id);
    return e && !e->IsEmpty();
  }
  std::string_view MemberText(MemberId id) const {
    const GaebElement* e = FindMember(id);
    return e ? e->Text() : std::string_view("");
  }
  // True when the member holds that one letter (a coded value such as "J"), in either case.
  bool MemberIsLetter(MemberId id, char letter) const {
    const std::string_view t = MemberText(id);
    return t.size() == 1 && AsciiLower(t[0]) == AsciiLower(letter);
  }
  int MemberIndex(MemberId id) const {
    if (cls_->typeId == id.typeId) return id.index;
    if (id.folded < 0 || static_cast<std::size_t>(id.folded) >= cls_->lookup.size()) return -1;
    const int v = cls_->lookup[static_cast<std::size_t>(id.folded)];
    return v >= 0 ? v : -1;
  }

  // First child of an accepted kind (by the kind's class name, case-insensitive), or null.
  GaebObject* Slot(std::string_view className) const;
  GaebObject* SlotAt(int kindIndex) const {
    return kindIndex >= 0 && static_cast<std::size_t>(kindIndex) < cls_->children.size()
               ? static_cast<GaebObject*>(Entry(static_cast<uint16_t>(kSlotKey + kindIndex)))
               : nullptr;
  }
  void SetSlotAt(int kindIndex, GaebObject* child);
  int KindIndex(std::string_view className) const;
  GaebObject* Slot(KindId id) const { return SlotAt(KindIndex(id)); }
  int KindIndex(KindId id) const {
    if (cls_->typeId == id.typeId) return id.index;
    if (id.folded < 0 || static_cast<std::size_t>(id.folded) >= cls_->lookup.size()) return -1;
    const int v = cls_->lookup[static_cast<std::size_t>(id.folded)];
    return v <= -2 ? -2 - v : -1;
  }

  GaebObject* FirstPrivateObject() const { return static_cast<GaebObject*>(Entry(kPrivateObjectKey)); }
  GaebElement* FirstPrivateElement() const { return static_cast<GaebElement*>(Entry(kPrivateElementKey)); }
  void SetFirstPrivateObject(GaebObject* o) { SetEntry(kPrivateObjectKey, o); }
  void SetFirstPrivateElement(GaebElement* e) { SetEntry(kPrivateElementKey, e); }
  // The n-th (from 0) private object or element whose name equals name ignoring case
  // (any name for null), walking the chain of the first one.
  GaebObject* FindPrivateObject(const char* name, int n = 0) const;
  GaebElement* FindPrivateElement(const char* name, int n = 0) const;
  std::string PrivateElementText(const char* name, int n = 0) const;

  // Builds a catalogue child of the given class under this object through AddChild;
  // null when the class is unknown or this object does not accept it.
  GaebObject* CreateChild(std::string_view className);
  GaebObject* CreateChild(KindId kind) { return CreateChild(std::string_view(kind.name)); }
  GaebObject* CreateAdresse() { return CreateChild("Adresse"); }
  GaebObject* CreateAG() { return CreateChild("AG"); }
  GaebObject* CreateAN() { return CreateChild("AN"); }
  GaebObject* CreateAusfBeschr() { return CreateChild("AusfBeschr"); }
  GaebObject* CreateBank() { return CreateChild("Bank"); }
  GaebObject* CreateBeschreibung() { return CreateChild("Beschreibung"); }
  GaebObject* CreateBG() { return CreateChild("BG"); }
  GaebObject* CreateGAEBInfo() { return CreateChild("GAEBInfo"); }
  GaebObject* CreateHinweis() { return CreateChild("Hinweis"); }
  GaebObject* CreateKatZuord() { return CreateChild("KatZuord"); }
  GaebObject* CreateLV() { return CreateChild("LV"); }
  GaebObject* CreateLVBereich() { return CreateChild("LVBereich"); }
  GaebObject* CreateLVGlied() { return CreateChild("LVGlied"); }
  GaebObject* CreateLVInfo() { return CreateChild("LVInfo"); }
  GaebObject* CreateMengensplit() { return CreateChild("Mengensplit"); }
  GaebObject* CreatePosition() { return CreateChild("Position"); }
  GaebObject* CreatePrjInfo() { return CreateChild("PrjInfo"); }
  GaebObject* CreateUnterBeschr() { return CreateChild("UnterBeschr"); }
  GaebObject* CreateVergabe() { return CreateChild("Vergabe"); }
  GaebObject* CreateVergabeInfo() { return CreateChild("VergabeInfo"); }
  GaebObject* CreateZuschlPosition() { return CreateChild("ZuschlPosition"); }
  GaebObject* CreateZuschlTMenge() { return CreateChild("ZuschlTMenge"); }
  GaebObject* CreateZusText() { return CreateChild("ZusText"); }

 protected:
  friend class NodeStore;
  explicit GaebObject(const catalogue::ClassDef& cls, uint8_t flags = 0);
  ~GaebObject() = default;

  // The object parts of Reset and Check, without what the top object adds.
  void ResetObject();
  int CheckObject();
  void DestroyChildren();
  void Unlink(GaebNode* child);
  void ForgetChild(GaebNode* child);

  // The entry table: built members under their declaration index, the first child of each
  // kind under kSlotKey + kind, and the heads of the private chains. Only what exists has an
  // entry, so an object of a class with a hundred members costs memory for the few it uses.
  static constexpr uint16_t kSlotKey = 0x8000;
  static constexpr uint16_t kPrivateObjectKey = 0xFFFE;
  static constexpr uint16_t kPrivateElementKey = 0xFFFF;
  GaebNode* Entry(uint16_t key) const {
    if (!table_) return nullptr;
    const uint16_t count = table_[0], capacity = table_[1];
    const uint16_t* keys = table_ + 4;
    for (uint16_t i = 0; i < count; ++i)
      if (keys[i] == key) return reinterpret_cast<GaebNode* const*>(keys + capacity)[i];
    return nullptr;
  }
  // Sets or (with null) removes an entry; false when memory runs out.
  bool SetEntry(uint16_t key, GaebNode* node);
  void ClearSlots();

  const catalogue::ClassDef* cls_;
  GaebNode* first_ = nullptr;
  GaebNode* last_ = nullptr;
  // count, capacity, 2 unused, keys[capacity], then nodes[capacity]; in the store's memory.
  uint16_t* table_ = nullptr;
};

// Walk interfaces.
class TreeHandler {
 public:
  virtual ~TreeHandler() = default;
  virtual int OnComment(GaebObject& object, const std::string& text) = 0;
  virtual int OnElement(GaebElement& element, const std::string& name) = 0;
  virtual int OnBeginObject(GaebObject& object, const std::string& name) = 0;
  virtual int OnEndObject(GaebObject& object, const std::string& name) = 0;
};

// One enter and one leave operation per object class: the class is told by TypeId.
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  virtual unsigned VisitElement(GaebElement&) { return 0; }
  virtual unsigned Enter(GaebObject&) { return 0; }
  virtual unsigned Leave(GaebObject&) { return 0; }
};

// Every object below root in document order (root itself not): enter(object) before its
// children, leave(object) after them; enter returns false to pass over the object's
// children and its leave. An explicit stack, so that no depth of tree exhausts the call
// stack. Root is only read; its objects come as the tree hands them out.
template <class Enter, class Leave>
void WalkObjectsBelow(const GaebObject& root, Enter&& enter, Leave&& leave) {
  struct Frame {
    GaebObject* object;  // null for root
    GaebNode* next;
  };
  std::vector<Frame> stack{{nullptr, root.FirstChild()}};
  while (!stack.empty()) {
    GaebNode* n = stack.back().next;
    if (!n) {
      GaebObject* done = stack.back().object;
      stack.pop_back();
      if (done) leave(*done);
      continue;
    }
    stack.back().next = n->NextSibling();
    if (!n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    if (enter(o)) stack.push_back({&o, o.FirstChild()});
  }
}

}  // namespace kalvora
