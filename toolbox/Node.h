// The nodes of a GAEB DA 2000 object tree: objects (blocks) and elements (named values).
// An object owns its child list (elements and objects mixed, in the order attached) and
// its member elements; raw node pointers only observe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/ElementType.h"
#include "toolbox/Message.h"
#include "toolbox/NodePool.h"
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

// The text of no value, shared by every accessor that returns a reference to a text.
inline const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}
class TreeHandler;
class TreeVisitor;

// Argument list of an element line: [0] is the element name, the rest its arguments.
using Arguments = std::span<const std::string>;

// Rarely needed per-node data, created on first need.
struct NodeExtra {
  std::string comment;
  GaebObject* userLink = nullptr;
  std::vector<MessageRecord> messages;
};

class GaebNode {
 public:
  GaebNode() = default;
  GaebNode(const GaebNode&) = delete;
  GaebNode& operator=(const GaebNode&) = delete;
  virtual ~GaebNode() = default;

  static void* operator new(std::size_t size) { return nodepool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { nodepool::Free(p, size); }

  // Takes a parsed element line; returns the element (or argument object) that received
  // it, or null when the name is not one of the class's. Elements take nothing.
  virtual GaebNode* ReadElement(Arguments args);
  // Takes a freshly read child into the matching member slot; null when not accepted.
  virtual GaebNode* AttachChild(std::string_view name, GaebNode* child);
  virtual bool IsEmpty() const = 0;
  virtual bool IsElement() const = 0;
  bool IsObject() const { return !IsElement(); }
  // True when this node or anything below it has a message.
  virtual bool HasMessages() const;
  // Structural check (objects) or value check with no flags (elements); 1 when clean.
  virtual int Check(int mode) = 0;
  // Object type id (100 and up) or element kind (10000 to 10010).
  virtual int TypeId() const = 0;
  // Walks with a visitor; returns the visitor's flags.
  virtual unsigned Accept(TreeVisitor& visitor) = 0;
  virtual int Traverse(TreeHandler& handler) = 0;

  int ElementId() const { return elementId_; }
  void SetElementId(int id) { elementId_ = id; }

  // Raises a message about this node at its recorded position, with the node's name.
  int AddMessage(std::string_view text, int severity, int code);
  // The tree's message text with that index; "" outside the table or without tree.
  const std::string& MessageText(int index) const;
  const std::vector<MessageRecord>& Messages() const;

  // The name from the pool of this node's tree; "" without tree.
  const std::string& Name() const;
  void SetName(std::string_view name);
  int NameId() const { return nameId_; }
  void SetNameId(int id) { nameId_ = id; }

  // The top object of the tree this node belongs to, or null.
  GaebTree* Root() const;
  // "GAEB.Vergabe.LV.LVBereich(01).Position(01020010)" style path, used in messages.
  std::string Path() const;
  int Depth() const;

  GaebObject* Parent() const { return parent_; }
  void SetParent(GaebObject* parent) { parent_ = parent; }
  // Neighbours in the parent's child list; null at the ends or when not listed.
  GaebNode* NextSibling() const { return next_; }
  GaebNode* PreviousSibling() const { return prev_; }
  bool IsListed() const { return listed_; }

  // First node with the same TypeId in the parent's list, and the neighbours of the same
  // kind; for elements with a non-zero ElementId the ElementId must match too.
  GaebNode* FirstOfKind() const;
  GaebNode* NextOfKind() const;
  GaebNode* PreviousOfKind() const;

  const std::string& Comment() const;
  void SetComment(std::string_view text);
  GaebObject* UserLink() const { return extra_ ? extra_->userLink : nullptr; }
  void SetUserLink(GaebObject* object) { Extra().userLink = object; }
  int Line() const { return line_; }
  int Column() const { return column_; }
  void SetPosition(int line, int column) {
    line_ = line;
    column_ = column;
  }

  NodeExtra& Extra();
  bool HasExtra() const { return extra_ != nullptr; }

 protected:
  bool SameKind(const GaebNode* other) const;
  friend class GaebObject;
  friend class GaebTree;

  GaebObject* parent_ = nullptr;
  GaebNode* prev_ = nullptr;
  GaebNode* next_ = nullptr;
  std::unique_ptr<NodeExtra> extra_;
  int32_t nameId_ = 0;
  int32_t elementId_ = 0;
  int32_t line_ = -1;
  int32_t column_ = -1;
  bool listed_ = false;
};

// A named value. No value (null) and the empty text are different.
class GaebElement : public GaebNode {
 public:
  explicit GaebElement(const ElementType* type) : type_(type) { elementId_ = 1; }

  bool IsEmpty() const override { return !value_ || value_->empty(); }
  bool IsElement() const override { return true; }
  int Check(int mode) override;
  int TypeId() const override { return type_->kind; }
  unsigned Accept(TreeVisitor& visitor) override;
  int Traverse(TreeHandler& handler) override;

  const ElementType& Type() const { return *type_; }
  ElementKind Kind() const { return type_->kind; }
  bool IsMember() const { return member_; }
  void SetMember(bool member) { member_ = member; }
  bool IsText() const { return type_->kind != KindNumber; }
  bool IsReal() const { return type_->isReal; }
  bool IsInteger() const { return type_->isInteger; }
  int MaxLength() const { return type_->kind == KindNumber ? type_->digits : type_->maxLength; }
  void Format(int& digits, int& decimals) const {
    digits = type_->digits;
    decimals = type_->decimals;
  }

  // Allowed values of this element in its parent object; 0 = any value.
  int AllowedValueCount() const;
  std::string AllowedValueText(int index) const;
  int AllowedValueNumber(int index) const;

  bool HasValue() const { return value_.has_value(); }
  const std::optional<std::string>& Value() const { return value_; }
  // The value, or "" when there is none.
  const std::string& Text() const { return value_ ? *value_ : EmptyText(); }
  void ClearValue();
  // Replaces the value (null clears it; dates are normalised to dd.mm.yyyy) and appends the
  // element to its parent's child list if it is not there yet; returns 1.
  int SetText(std::optional<std::string_view> text);
  int SetText(const char* text) { return text ? SetText(std::string_view(text)) : SetText(std::nullopt); }
  // Takes over a value without copying; same rules as SetText.
  int SetTextMoved(std::string&& text);
  // Puts back a value exactly as it was (no date normalisation), for undo; a value lists the
  // element in its parent like SetText.
  void RestoreValue(std::optional<std::string> value) { StoreValue(std::move(value)); }
  void SetInteger(long long n);
  void SetReal(double x);
  double Real() const;
  long long Integer() const;
  void TrimLeading();
  void TrimTrailing();

  // Value check with flags 1 (mandatory) and 0x10 (also check the repetitions).
  int CheckValue(int mode, int flags, GaebObject* parent);

 protected:
  virtual void ValueChanged() {}
  void StoreValue(std::optional<std::string> value);

  const ElementType* type_;
  bool member_ = false;
  std::optional<std::string> value_;
};

// A long text: keeps the last plain-text conversion of an RTF value and the parsed bidder
// text completions, both derived from the value and dropped whenever it changes.
class LongTextElement : public GaebElement {
 public:
  explicit LongTextElement(const ElementType* type);
  ~LongTextElement() override;

  catalogue::CompletionList& Completions();
  std::string& PlainCache() { return plain_; }

 protected:
  void ValueChanged() override;

 private:
  friend class catalogue::CompletionList;
  std::string plain_;
  std::unique_ptr<catalogue::CompletionList> completions_;
};

// Builds a free element: no parent, name or value, member flag 0, element id 1.
std::unique_ptr<GaebElement> CreateTextElement(int maxLength);
std::unique_ptr<GaebElement> CreateNumberElement(int digits, int decimals);
std::unique_ptr<GaebElement> CreateElementOfType(const ElementType* type);

// The single-line plain text of an element's value: RTF converted to text, line breaks
// removed, ends trimmed.
std::string PlainText(const GaebElement& element);
// The value as it is shown and printed over several lines: RTF converted to text with its
// line breaks and blanks kept (PlainText when the RTF cannot be read), other text as it
// stands.
std::string MultiLineText(const GaebElement& element);

// Flags returned by TreeVisitor operations.
enum VisitFlags : unsigned {
  kVisitStop = 4,           // stop the whole walk
  kVisitSkipAll = 8,        // skip children and leave
  kVisitSkipChildren = 0x10 // skip children, still call leave
};

// An object: a catalogue class instance (or a private object), with member elements built
// on first use, one slot per accepted child kind holding the first child of that kind, and
// the general child list that keeps the order of reading and writing.
class GaebObject : public GaebNode {
 public:
  explicit GaebObject(const catalogue::ClassDef& cls);
  ~GaebObject() override;

  GaebNode* ReadElement(Arguments args) override;
  // ReadElement with the case-folded catalogue index of args[0] already looked up.
  GaebNode* ReadElementFolded(Arguments args, int folded);
  GaebNode* AttachChild(std::string_view name, GaebNode* child) override;
  bool IsEmpty() const override;
  bool IsElement() const override { return false; }
  bool HasMessages() const override;
  int Check(int mode) override;
  int TypeId() const override;
  unsigned Accept(TreeVisitor& visitor) override;
  int Traverse(TreeHandler& handler) override;

  const catalogue::ClassDef& Class() const { return *cls_; }
  bool IsArgumentObject() const;

  // Hints for long walks over many objects (pricing a big LV is bound by memory, not by
  // arithmetic): ask the processor to fetch the member table, or the members themselves.
  void PrefetchTable() const {
    if (table_) __builtin_prefetch(table_);
  }
  void PrefetchMembers() const {
    for (uint32_t i = 0; i < memberCount_; ++i)
      if (table_[i]) __builtin_prefetch(reinterpret_cast<const char*>(table_[i]) + 64);
  }

  // Clears members and slots, the messages and every child; gives the class name again.
  virtual void Reset();
  // Asks the parent to remove (and destroy) this object; 0 without parent.
  int Detach();

  // Child list.
  GaebNode* FirstChild() const { return first_; }
  GaebNode* LastChild() const { return last_; }
  GaebObject* FirstChildObject() const;
  GaebElement* FirstChildElement() const;
  static GaebObject* NextObject(const GaebNode* node);
  static GaebElement* NextElement(const GaebNode* node);
  // Sets node's parent to this object and appends it unless it is listed already; takes
  // ownership of non-member nodes. Returns 1.
  int AppendChild(GaebNode* node);
  // Moves node directly in front of before (to the front when before is null); returns
  // the node now first in the list.
  GaebNode* MoveChild(GaebNode* node, GaebNode* before);
  // Unlinks the child, fixes the slots and private heads, and destroys it (member elements
  // are only unlinked). Returns 1 when found.
  virtual int RemoveChild(GaebNode* child);
  // Unlinks the child without destroying it; the caller takes ownership (null if absent).
  std::unique_ptr<GaebNode> ReleaseChild(GaebNode* child);

  int CountObjects() const;
  int CountElements() const;

  // Member elements by declaration index or by name (case-insensitive); Member builds the
  // element on first use, FindMember returns null while it has never been built.
  GaebElement* Member(int index);
  GaebElement* Member(std::string_view name);
  GaebElement* FindMember(int index) const {
    return index >= 0 && static_cast<uint32_t>(index) < memberCount_ ? MemberPtr(static_cast<std::size_t>(index)) : nullptr;
  }
  GaebElement* FindMember(std::string_view name) const;
  // True when the member exists and has a non-empty value.
  bool MemberHasValue(std::string_view name) const;
  // The member's text, "" when it has none.
  const std::string& MemberText(std::string_view name) const;
  int MemberIndex(std::string_view name) const;
  // The same by compile-time name (toolbox/catalogue/Members.h): the row index directly for
  // an object of the id's class, the name's member for any other class.
  GaebElement* Member(MemberId id) { return Member(MemberIndex(id)); }
  GaebElement* FindMember(MemberId id) const { return FindMember(MemberIndex(id)); }
  bool MemberHasValue(MemberId id) const {
    const GaebElement* e = FindMember(id);
    return e && !e->IsEmpty();
  }
  const std::string& MemberText(MemberId id) const {
    const GaebElement* e = FindMember(id);
    return e ? e->Text() : EmptyText();
  }
  // True when the member holds that one letter (a coded value such as "J"), in either case.
  bool MemberIsLetter(MemberId id, char letter) const {
    const std::string& t = MemberText(id);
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
               ? SlotPtr(static_cast<std::size_t>(kindIndex))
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

  GaebObject* FirstPrivateObject() const { return firstPrivateObject_; }
  GaebElement* FirstPrivateElement() const { return firstPrivateElement_; }
  void SetFirstPrivateObject(GaebObject* o) { firstPrivateObject_ = o; }
  void SetFirstPrivateElement(GaebElement* e) { firstPrivateElement_ = e; }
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
  void DestroyChildren();
  void Unlink(GaebNode* child);
  void ForgetChild(GaebNode* child);

  const catalogue::ClassDef* cls_;
  GaebNode* first_ = nullptr;
  GaebNode* last_ = nullptr;
  GaebElement* MemberPtr(std::size_t i) const { return static_cast<GaebElement*>(table_[i]); }
  void SetSlot(std::size_t i, GaebObject* child) { table_[memberCount_ + i] = child; }
  GaebObject* SlotPtr(std::size_t i) const { return static_cast<GaebObject*>(table_[memberCount_ + i]); }

  // One block per object: the member elements (owned, built on first use), then one slot
  // per child kind holding the first child of that kind. It comes from the node pool, so it
  // lies beside the object and its elements, which pricing walks touch together.
  GaebNode** table_ = nullptr;
  uint32_t memberCount_ = 0;
  GaebObject* firstPrivateObject_ = nullptr;
  GaebElement* firstPrivateElement_ = nullptr;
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

}  // namespace kalvora
