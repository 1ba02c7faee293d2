// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/NodeStore.h"
#include "toolbox/Rtf.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {
// Carries the work of a document tree whose nodes are objects with children and elements with
// values. Shared node operations test the kind and cast to the matching class. An object reaches
// its children through a linked list, which holds their order, and through a small key table,
// which holds its member elements and the first child of a kind; removing a child must update
// both. Lines enter through ReadElement, which creates members on demand and sets their text, and
// that also lists them. Elements call WillChange before a change, so that a journal can record the
// old state.
const std::string kEmpty;
}

// ---------------------------------------------------------------------------------------
// GaebNode: the operations that differ between objects and elements.

GaebNode* GaebNode::ReadElement(Arguments args) {
  return IsElement() ? nullptr : static_cast<GaebObject*>(this)->ReadElement(args);
}

GaebNode* GaebNode::AttachChild(std::string_view name, GaebNode* child) {
  return IsElement() ? nullptr : static_cast<GaebObject*>(this)->AttachChild(name, child);
}

bool GaebNode::IsEmpty() const {
  return IsElement() ? static_cast<const GaebElement*>(this)->IsEmpty()
                     : static_cast<const GaebObject*>(this)->IsEmpty();
}

// An element answers for its own list alone, an object also for the nodes below it.
bool GaebNode::HasMessages() const {
  if (IsObject()) return static_cast<const GaebObject*>(this)->HasMessages();
  const NodeExtra* extra = FindExtra();
  return extra && !extra->messages.empty();
}

int GaebNode::Check() {
  return IsElement() ? static_cast<GaebElement*>(this)->Check() : static_cast<GaebObject*>(this)->Check();
}

int GaebNode::TypeId() const {
  return IsElement() ? static_cast<const GaebElement*>(this)->TypeId() : static_cast<const GaebObject*>(this)->TypeId();
}

unsigned GaebNode::Accept(TreeVisitor& visitor) {
  return IsElement() ? visitor.VisitElement(*static_cast<GaebElement*>(this))
                     : static_cast<GaebObject*>(this)->Accept(visitor);
}

int GaebNode::Traverse(TreeHandler& handler) {
  return IsElement() ? 0 : static_cast<GaebObject*>(this)->Traverse(handler);
}

int GaebNode::AddMessage(std::string_view text, int severity, int code) {
  RaiseMessage(Root(), this, severity, code, -1, -1, Name(), std::string(text));
  return 1;
}

const std::string& GaebNode::MessageText(int index) const {
  GaebTree* tree = Root();
  return tree ? tree->GetMessageText(index) : kEmpty;
}

// The shared empty vector gives nodes without an extra something to return by reference.
const std::vector<MessageRecord>& GaebNode::Messages() const {
  static const std::vector<MessageRecord> none;
  const NodeExtra* extra = FindExtra();
  return extra ? extra->messages : none;
}

GaebTree* GaebNode::Tree() const { return Store().Tree(); }

const std::string& GaebNode::Name() const {
  GaebTree* tree = Tree();
  return tree ? tree->Names().Lookup(nameId_) : kEmpty;
}

void GaebNode::SetName(std::string_view name) {
  int id = CatalogueNameId(name);
  // A name outside the catalogue is interned in the tree's own name table. Without a tree there is
  // no such table and the id becomes 0.
  if (id < 0) {
    GaebTree* tree = Tree();
    id = tree ? tree->Names().Intern(name) : 0;
  }
  nameId_ = id;
}

GaebTree* GaebNode::Root() const {
  const GaebNode* n = this;
  while (n->parent_) {
    if (n->parent_ == n) {
      const_cast<GaebNode*>(n)->parent_ = nullptr;  // a node that is its own parent ends the walk
      break;
    }
    n = n->parent_;
  }
  // The top of a detached subtree lacks the tree flag, so its nodes have no root, and callers must
  // expect null.
  if (!(n->flags_ & kFlagTree)) return nullptr;
  return static_cast<GaebTree*>(const_cast<GaebObject*>(static_cast<const GaebObject*>(n)));
}

// Collects the nodes upwards and writes them downwards. A Position whose first member holds "10",
// directly below the GAEB root, gives "GAEB.Position(10)".
std::string GaebNode::Path() const {
  std::vector<const GaebNode*> chain;
  for (const GaebNode* n = this; n; n = n->parent_) {
    chain.push_back(n);
    if (n->parent_ == n) break;
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GaebNode* n = *it;
    if (!n->parent_ && n->TypeId() == kTypeGAEB) {
      path = "GAEB";
      continue;
    }
    if (!path.empty()) path += '.';
    path += n->Name();
    switch (n->TypeId()) {
      case kTypeKEBereich:
      case kTypeKEElement:
      case kTypeLVBereich:
      case kTypePosition:
      case kTypeZuschlPosition: {
        // FindMember, unlike Member, does not create the element, so asking for a path leaves the
        // tree unchanged. A missing member gives empty brackets.
        const GaebElement* first = static_cast<const GaebObject*>(n)->FindMember(0);
        path += '(';
        if (first) path += first->Text();
        path += ')';
        break;
      }
      default: break;
    }
  }
  return path;
}

int GaebNode::Depth() const {
  // A node without a parent has depth 1, its child depth 2.
  int d = 1;
  for (const GaebNode* n = parent_; n; n = n->parent_) ++d;
  return d;
}

bool GaebNode::SameKind(const GaebNode* other) const {
  if (other->TypeId() != TypeId()) return false;
  // The element id counts only if this node has one. With id 0, an element of the same type is
  // enough.
  if (IsElement() && elementId_ != 0 && other->elementId_ != elementId_) return false;
  return true;
}

GaebNode* GaebNode::FirstOfKind() const {
  if (!parent_) return nullptr;
  const int type = TypeId();
  for (GaebNode* n = parent_->FirstChild(); n; n = n->next_)
    if (n->TypeId() == type) return n;
  return nullptr;
}

GaebNode* GaebNode::NextOfKind() const {
  // NextOfKind follows the list links, which mean nothing for a node outside a list.
  if (!IsListed()) return nullptr;
  for (GaebNode* n = next_; n; n = n->next_)
    if (SameKind(n)) return n;
  return nullptr;
}

GaebNode* GaebNode::PreviousOfKind() const {
  if (!IsListed()) return nullptr;
  const int type = TypeId();
  for (GaebNode* n = prev_; n; n = n->prev_)
    if (n->TypeId() == type) return n;
  return nullptr;
}

const NodeExtra* GaebNode::FindExtra() const { return HasExtra() ? Store().FindExtra(*this) : nullptr; }

const std::string& GaebNode::Comment() const {
  const NodeExtra* extra = FindExtra();
  return extra ? extra->comment : kEmpty;
}

void GaebNode::SetComment(std::string_view text) { Extra().comment.assign(text); }

GaebObject* GaebNode::UserLink() const {
  const NodeExtra* extra = FindExtra();
  return extra ? extra->userLink : nullptr;
}

NodeExtra& GaebNode::Extra() {
  // FindExtra tests this flag before it asks the store, so an extra obtained without setting it
  // would stay unseen.
  flags_ |= kFlagExtra;
  return Store().ExtraOf(*this);
}

// ---------------------------------------------------------------------------------------
// GaebElement

int GaebElement::Check() { return CheckValue(0, parent_); }

int GaebElement::AllowedValueCount() const {
  // Allowed values are looked up by the parent's type and the element id together. An element
  // without a parent is looked up under type 0.
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  return v ? v->Count() : 0;
}

std::string GaebElement::AllowedValueText(int index) const {
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  if (!v || index < 0 || index >= static_cast<int>(v->texts.size())) return "";
  return v->texts[index];
}

int GaebElement::AllowedValueNumber(int index) const {
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  if (!v || index < 0 || index >= static_cast<int>(v->numbers.size())) return 0;
  return v->numbers[index];
}

// Gives back the block only. Recording the old value and telling the completions is left to the
// callers, and the block must be freed before size_ is cleared because the arena needs the size.
void GaebElement::FreeValue() {
  if (data_) Store().Memory().Free(data_, size_);
  data_ = nullptr;
  size_ = 0;
  flags_ &= ~kFlagValue;
}

void GaebElement::ValueChanged() {
  // Only a long text with an extra can have a completion list, which was made for the old text and
  // must be invalidated.
  if (Kind() != KindLongText || !HasExtra()) return;
  if (NodeExtra* extra = Store().FindExtra(*this); extra && extra->completions) extra->completions->Invalidate();
}

// Has to be called before the value or the place in the list changes, as the journal is handed the
// element as it stands. An element already flagged as journaled is not recorded again.
void GaebElement::WillChange() {
  if (flags_ & (kFlagJournaled | kFlagFree)) return;
  if (ValueJournal* journal = NodeStore::OfPagedNode(*this).Journal()) [[unlikely]]
    journal->Record(*this);
}

void GaebElement::ClearValue() {
  WillChange();
  FreeValue();
  ValueChanged();
}

// The new block is taken before the old one is given back: text may be a part of the value
// it replaces.
bool GaebElement::StoreValue(std::string_view text) {
  // size_ has 32 bits. A refused text leaves the old value in place.
  if (text.size() > UINT32_MAX) return false;
  char* data = nullptr;
  if (!text.empty()) {
    // Sizes are compared in units of eight bytes: 9 and 16 bytes both need two units and share a
    // block, 17 bytes need three. FreeValue later passes the new size_, so it must round to the
    // same number of units as the size allocated.
    const bool sameBlock = data_ && (size_ + 7) / 8 == (text.size() + 7) / 8;
    if (sameBlock) {
      // The ranges can overlap, for instance when TrimLeading stores the tail of the value over
      // itself, so memcpy would not do.
      std::memmove(data_, text.data(), text.size());
      size_ = static_cast<uint32_t>(text.size());
      flags_ |= kFlagValue;
      ValueChanged();
      return true;
    }
    data = static_cast<char*>(Store().Memory().Allocate(text.size()));
    // Nothing has been freed yet, so the old value survives a failed allocation.
    if (!data) return false;
    std::memcpy(data, text.data(), text.size());
  }
  FreeValue();
  data_ = data;
  size_ = static_cast<uint32_t>(text.size());
  // Set for an empty text as well, with data_ null and size_ 0. That keeps "empty value" apart
  // from "no value", which only clearing gives.
  flags_ |= kFlagValue;
  ValueChanged();
  return true;
}

// Puts a value back exactly as given: unlike SetText it does not normalize dates. No value at all
// means clearing, and 0 is returned when the text could not be stored.
int GaebElement::RestoreValue(std::optional<std::string_view> value) {
  WillChange();
  if (!value) {
    ClearValue();
    return 1;
  }
  if (!StoreValue(*value)) return 0;
  if (parent_ && !IsListed()) parent_->AppendChild(this);
  return 1;
}

int GaebElement::SetText(std::optional<std::string_view> text) {
  WillChange();
  if (!text) {
    ClearValue();
    return 1;
  }
  // The normalized date may be a temporary, which is enough because StoreValue copies the bytes.
  // An empty date is stored as it is.
  const bool stored = Kind() == KindDate && !text->empty() ? StoreValue(NormalizeDate(*text)) : StoreValue(*text);
  if (!stored) return 0;
  // A member joins its parent's list with its first stored text, at the end, so the list follows
  // the order in which values arrive. Clearing the value later does not take it out again.
  if (parent_ && !IsListed()) parent_->AppendChild(this);
  return 1;
}

void GaebElement::SetInteger(long long n) {
  if (Kind() != KindNumber) return;
  SetText(std::to_string(n));
}

int GaebElement::Decimals() const { return Type().decimals < 1 ? 0 : Type().decimals; }

bool GaebElement::SetDecimal(const Decimal& x) {
  if (Kind() != KindNumber || !x.IsValid()) return false;
  GaebTree* tree = Tree();
  // Without a tree there are no options to ask, and the decimal comma is used.
  SetText(x.Format(Decimals(), !tree || tree->Options().decimalComma ? ',' : '.'));
  return true;
}

Decimal GaebElement::Number() const {
  if (Kind() != KindNumber || !HasValue()) return Decimal();
  return Decimal::ParseStored(Text());
}

long long GaebElement::Integer() const {
  if (Kind() != KindNumber || !HasValue()) return 0;
  std::string_view v = Text();
  // Only the part before the comma is parsed, so "12,50" gives 12. Without a comma the whole text
  // is passed on.
  return ParseIntegerPrefix(v.substr(0, v.find(',')));
}

namespace {
bool IsTrimmed(char c) { return c == ' ' || c == '\r' || c == '\n'; }
}  // namespace

// An unchanged value returns early and is not journaled. A value of nothing but blanks and line
// breaks becomes an empty value and is not cleared.
void GaebElement::TrimLeading() {
  std::string_view v = Text();
  std::size_t i = 0;
  while (i < v.size() && IsTrimmed(v[i])) ++i;
  if (!i) return;
  WillChange();
  StoreValue(v.substr(i));
}

void GaebElement::TrimTrailing() {
  std::string_view v = Text();
  std::size_t n = v.size();
  while (n && IsTrimmed(v[n - 1])) --n;
  if (n == v.size()) return;
  WillChange();
  StoreValue(v.substr(0, n));
}

catalogue::CompletionList& LongTextElement::Completions() {
  NodeExtra& extra = Extra();
  // The list is made on first request and kept in the extra, where ValueChanged finds it to
  // invalidate it.
  if (!extra.completions) extra.completions = std::make_unique<catalogue::CompletionList>(*this);
  return *extra.completions;
}

// Gives the value as one line: line breaks are dropped without a blank in their place, so "ab" and
// "cd" on two lines become "abcd", and blanks at both ends are cut.
std::string PlainText(const GaebElement& element) {
  std::string_view v = element.Text();
  std::string converted;
  if (IsRtf(v)) {
    while (!v.empty() && (v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
    if (element.Kind() == KindLongText) {
      // A long text keeps its last good conversion: a broken RTF value shows that text.
      std::string& cache = const_cast<LongTextElement&>(static_cast<const LongTextElement&>(element)).PlainCache();
      RtfToText(v, cache, false);
      converted = cache;
    } else {
      RtfToText(v, converted, false);
    }
    // From here v points into converted, which therefore has to live as long as v is read.
    v = converted;
  }
  std::string out;
  out.reserve(v.size());
  for (char c : v)
    if (c != '\r' && c != '\n') out.push_back(c);
  std::size_t b = 0, e = out.size();
  while (b < e && out[b] == ' ') ++b;
  while (e > b && out[e - 1] == ' ') --e;
  return out.substr(b, e - b);
}

std::string MultiLineText(const GaebElement& element) {
  std::string_view v = element.Text();
  if (!IsRtf(v)) return std::string(v);
  while (!v.empty() && (v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
  std::string out;
  // When the conversion fails, the fallback gives a single line, which for a long text comes from
  // its cached conversion.
  if (RtfToText(v, out, false) != kRtfOk) return PlainText(element);
  return out;
}

// ---------------------------------------------------------------------------------------
// GaebObject

GaebObject::GaebObject(const catalogue::ClassDef& cls, uint8_t flags) : GaebNode(flags), cls_(&cls) {
  nameId_ = cls.nameId;
}

int GaebObject::TypeId() const { return cls_->typeId; }

bool GaebObject::IsArgumentObject() const { return cls_->argCount > 0; }

void GaebObject::PrefetchMembers() const {
  if (!table_) return;
  // The table must be read with the layout SetEntry gives it: the node pointers begin behind room
  // for capacity keys, not behind the count keys in use.
  const uint16_t count = table_[0], capacity = table_[1];
  GaebNode* const* nodes = reinterpret_cast<GaebNode* const*>(table_ + 4 + capacity);
  for (uint16_t i = 0; i < count; ++i) __builtin_prefetch(nodes[i]);
}

// Sets, replaces or, with a null node, removes one entry. The table is one block of count,
// capacity, two zero words, the keys and then the node pointers. Keys below kSlotKey are member
// indexes, higher ones lead to children. False comes back only when memory runs out, with the old
// table intact.
bool GaebObject::SetEntry(uint16_t key, GaebNode* node) {
  uint16_t count = table_ ? table_[0] : 0;
  uint16_t capacity = table_ ? table_[1] : 0;
  uint16_t* keys = table_ ? table_ + 4 : nullptr;
  GaebNode** nodes = table_ ? reinterpret_cast<GaebNode**>(table_ + 4 + capacity) : nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    if (keys[i] != key) continue;
    if (node) {
      nodes[i] = node;
    } else {
      // The last entry fills the gap, so the order of entries carries no meaning and a removal
      // during a walk over the table shifts what is still to come.
      keys[i] = keys[count - 1];
      nodes[i] = nodes[count - 1];
      table_[0] = --count;
    }
    return true;
  }
  if (!node) return true;
  if (count == capacity) {
    // Grows in steps of four keys, which keeps the node pointers behind them aligned.
    const uint16_t grown = static_cast<uint16_t>(capacity < 4 ? 4 : capacity * 2);
    Arena& memory = Store().Memory();
    // Eight bytes of header, then two for each key and eight for each pointer: 48 bytes for four
    // entries, 88 for eight. The Free below must compute the old size by the same formula.
    auto* table = static_cast<uint16_t*>(memory.Allocate(8 + 10 * static_cast<std::size_t>(grown)));
    if (!table) return false;
    table[0] = count;
    table[1] = grown;
    table[2] = table[3] = 0;
    auto** moved = reinterpret_cast<GaebNode**>(table + 4 + grown);
    for (uint16_t i = 0; i < count; ++i) {
      table[4 + i] = keys[i];
      moved[i] = nodes[i];
    }
    if (table_) memory.Free(table_, 8 + 10 * static_cast<std::size_t>(capacity));
    table_ = table;
    capacity = grown;
    keys = table_ + 4;
    nodes = moved;
  }
  keys[count] = key;
  nodes[count] = node;
  table_[0] = ++count;
  return true;
}

void GaebObject::ClearSlots() {
  if (!table_) return;
  uint16_t count = table_[0];
  const uint16_t capacity = table_[1];
  uint16_t* keys = table_ + 4;
  auto** nodes = reinterpret_cast<GaebNode**>(table_ + 4 + capacity);
  // i stays put after a removal, because the entry moved into the gap has not been tested yet.
  for (uint16_t i = 0; i < count;) {
    if (keys[i] >= kSlotKey) {
      keys[i] = keys[count - 1];
      nodes[i] = nodes[--count];
    } else {
      ++i;
    }
  }
  table_[0] = count;
}

// Empties the list but destroys only the children that are not members. Members are still held by
// the table, so they are just unlinked and keep their values.
void GaebObject::DestroyChildren() {
  NodeStore& store = Store();
  GaebNode* n = first_;
  first_ = last_ = nullptr;
  while (n) {
    // Taken first, since the links are cleared and the node may be destroyed before the loop goes
    // on.
    GaebNode* next = n->next_;
    n->prev_ = n->next_ = nullptr;
    n->SetListed(false);
    if (!(n->IsElement() && static_cast<GaebElement*>(n)->IsMember())) store.Destroy(n);
    n = next;
  }
  // The slots may still point to children destroyed above, so they have to go too.
  ClearSlots();
}

// Creates the member on first use, with this object as parent but not yet in the child list. Null
// means an index out of range, which covers the unknown name of the overload below, or no memory.
GaebElement* GaebObject::Member(int index) {
  if (index < 0 || index >= static_cast<int>(cls_->members.size())) return nullptr;
  if (GaebElement* e = FindMember(index)) return e;
  const auto& def = cls_->members[index];
  NodeStore& store = Store();
  GaebElement* e = store.NewElement(def.type);
  if (!e) return nullptr;
  e->parent_ = this;
  e->nameId_ = def.nameId;
  e->elementId_ = def.number;
  e->SetMember(true);
  if (!SetEntry(static_cast<uint16_t>(index), e)) {
    // Without a table entry the new element could not be found again, so it is given back.
    store.Destroy(e);
    return nullptr;
  }
  return e;
}

GaebElement* GaebObject::Member(std::string_view name) { return Member(cls_->FindMember(name)); }

GaebElement* GaebObject::FindMember(std::string_view name) const { return FindMember(cls_->FindMember(name)); }

bool GaebObject::MemberHasValue(std::string_view name) const {
  const GaebElement* e = FindMember(name);
  return e && !e->IsEmpty();
}

std::string_view GaebObject::MemberText(std::string_view name) const {
  const GaebElement* e = FindMember(name);
  return e ? e->Text() : std::string_view("");
}

int GaebObject::MemberIndex(std::string_view name) const { return cls_->FindMember(name); }

// Finds only the elements held in the table. A repetition appended by SetElementFromText is not
// entered there and gives -1.
int GaebObject::MemberIndexOf(const GaebElement& element) const {
  if (!table_) return -1;
  const uint16_t count = table_[0], capacity = table_[1];
  const uint16_t* keys = table_ + 4;
  GaebNode* const* nodes = reinterpret_cast<GaebNode* const*>(keys + capacity);
  for (uint16_t i = 0; i < count; ++i)
    if (keys[i] < kSlotKey && nodes[i] == &element) return keys[i];
  return -1;
}

int GaebObject::KindIndex(std::string_view className) const { return cls_->FindChild(className); }

void GaebObject::SetSlotAt(int kindIndex, GaebObject* child) {
  if (kindIndex < 0 || kindIndex >= static_cast<int>(cls_->children.size())) return;
  // A null child removes the slot.
  SetEntry(static_cast<uint16_t>(kSlotKey + kindIndex), child);
}

GaebObject* GaebObject::Slot(std::string_view className) const { return SlotAt(KindIndex(className)); }

namespace {

// Where the next value of a member goes: the last repetition of the member when that is
// still empty, else a new repetition. The search runs backwards from the end of the list,
// where repetitions are appended, so repeated lines cost no walk over the whole list. The
// repetitions of a member of a special kind (date, OZ, free text, ...) are plain texts, which
// never continue the member's chain of its own kind: its last repetition is the member itself.
GaebElement* LastRepetition(GaebObject& object, GaebElement* member) {
  if (!member->IsListed() || (member->Kind() != KindText && member->Kind() != KindNumber)) return member;
  // Meeting the member itself ends the walk, as its repetitions are appended behind it.
  for (GaebNode* n = object.LastChild(); n; n = n->PreviousSibling()) {
    if (n == member) return member;
    if (n->IsElement() && n->TypeId() == member->TypeId() && n->ElementId() == member->ElementId())
      return static_cast<GaebElement*>(n);
  }
  return member;
}

}  // namespace

// Sets the value of a member read from a file: fills the member or its last empty
// repetition, or appends a new repetition of the member's length or number format.
static GaebElement* SetElementFromText(NodeStore& store, GaebObject& object, GaebElement* member,
                                       std::string_view text) {
  if (!member) return nullptr;
  GaebElement* last = LastRepetition(object, member);
  if (last->IsEmpty()) {
    last->SetText(text);
    return last;
  }
  const ElementType* type;
  if (member->Kind() == KindNumber) {
    int d, k;
    // The repetition takes the member's own format, since it is not in the class's member table
    // where its type could be looked up.
    member->Format(d, k);
    type = NumberType(d, k);
  } else {
    type = TextType(member->MaxLength());
  }
  GaebElement* e = store.NewElement(type);
  if (!e) return nullptr;
  // The parent must be set before the text, because SetText lists the element under it.
  e->SetParent(&object);
  e->SetNameId(member->NameId());
  e->SetElementId(member->ElementId());
  e->SetText(text);
  // Does nothing if SetText has already listed the element. It matters when the text could not be
  // stored, so that the repetition is still in the list.
  object.AppendChild(e);
  return e;
}

GaebNode* GaebObject::ReadElement(Arguments args) {
  if (args.empty()) return nullptr;
  return ReadElementFolded(args, catalogue::CatalogueFoldedIndex(args[0]));
}

GaebNode* GaebObject::ReadElementFolded(Arguments args, int folded, const ReadPlace& place) {
  if (args.empty() || folded < 0 || folded >= static_cast<int>(cls_->lookup.size())) return nullptr;
  NodeStore& store = Store();
  // The lookup value codes three cases: 0 and up is a member index, -1 is a name this class does
  // not take, and -2 and below is a child kind, so that -2 means kind 0 and -5 means kind 3.
  int v = cls_->lookup[folded];
  if (v >= 0) {
    // A line with a name alone sets an empty text, which counts as a stored value.
    std::string_view text = args.size() > 1 ? std::string_view(args[1]) : std::string_view();
    return SetElementFromText(store, *this, Member(v), text);
  }
  if (v == -1) return nullptr;
  int kind = -2 - v;
  const auto& def = cls_->children[kind];
  if (!def.line || !def.cls) return nullptr;
  GaebTree* tree = Root();
  GaebObject* obj = store.NewObject(*def.cls);
  if (!obj) return nullptr;
  // While its arguments are read, the object hangs below the tree root if there is one. The real
  // parent is set further down, so a hook must not rely on parent_ here.
  obj->parent_ = tree ? static_cast<GaebObject*>(tree) : this;
  // A hook that returns true has dealt with the arguments itself, and the count is then not
  // checked.
  if (!(place.hook && place.hook->OnElement(*obj, args))) {
    std::size_t found = args.size() - 1;
    // Arguments go to the members by position, so the count must match exactly. For three members
    // the line has four arguments, the name being the first.
    if (found == def.cls->members.size()) {
      for (std::size_t i = 0; i < found; ++i)
        SetElementFromText(store, *obj, obj->Member(static_cast<int>(i)), args[i + 1]);
    } else if (tree) {
      // Filled in two steps: the count text, such as "(ist=3)" at its end, becomes the last
      // argument of the structure message. The object is returned even so, without values.
      std::string count = FillFormat(tree->GetMessageText(kMsgArgumentCount), {std::to_string(found)});
      RaiseFormatted(tree, this, kError, kCodeElementLine, place.line, place.column, Name(),
                     tree->GetMessageText(kMsgStructureFault), Name(), def.cls->name, count);
    }
  }
  obj->parent_ = this;
  // The slot holds the first object of a kind, and later ones are reached through NextOfKind. The
  // new object is not in the child list yet; that is left to the caller.
  if (!SlotAt(kind)) SetSlotAt(kind, obj);
  return obj;
}

// Takes only block objects of exactly the class the kind names, not those written as an element
// line. It fills the slot at most: neither parent nor list is touched.
GaebNode* GaebObject::AttachChild(std::string_view name, GaebNode* child) {
  int kind = cls_->FindChild(name);
  if (kind < 0 || !child || child->IsElement()) return nullptr;
  const auto& def = cls_->children[kind];
  if (def.line || !def.cls || child->TypeId() != def.cls->typeId) return nullptr;
  if (!SlotAt(kind)) SetSlotAt(kind, static_cast<GaebObject*>(child));
  return child;
}

bool GaebObject::HasMessages() const {
  if (const NodeExtra* extra = FindExtra(); extra && !extra->messages.empty()) return true;
  for (GaebNode* n = first_; n; n = n->next_)
    if (n->HasMessages()) return true;
  return false;
}

// Stop ends the walk at once and is passed up, without Leave. Skip-all also omits Leave but is
// removed from the result, so the siblings are still visited. Skip-children leaves out the
// children only, and Leave is called.
unsigned GaebObject::Accept(TreeVisitor& visitor) {
  unsigned flags = visitor.Enter(*this);
  if (flags & kVisitStop) return flags;
  if (flags & kVisitSkipAll) return flags & ~static_cast<unsigned>(kVisitSkipAll);
  if (flags & kVisitSkipChildren) {
    flags &= ~static_cast<unsigned>(kVisitSkipChildren);
  } else {
    for (GaebNode* n = first_; n; n = n->next_) {
      flags |= n->Accept(visitor);
      if (flags & kVisitStop) return flags;
    }
  }
  return flags | visitor.Leave(*this);
}

int GaebObject::Traverse(TreeHandler& handler) {
  const std::string& name = Name();
  handler.OnBeginObject(*this, name);
  if (!Comment().empty()) handler.OnComment(*this, Comment());
  for (GaebNode* n = first_; n; n = n->next_) {
    if (n->IsObject())
      n->Traverse(handler);
    else
      handler.OnElement(*static_cast<GaebElement*>(n), n->Name());
  }
  // The result is that of this object's end call alone; what the nested objects return is not
  // used.
  return handler.OnEndObject(*this, name);
}

void GaebObject::Reset() {
  if (flags_ & kFlagTree) {
    // The tree has a Reset of its own, so a call through a GaebObject must be led there.
    static_cast<GaebTree*>(this)->Reset();
    return;
  }
  ResetObject();
}

void GaebObject::ResetObject() {
  // The members outlive DestroyChildren, so their values have to be cleared separately. FindMember
  // avoids creating members just to empty them.
  for (std::size_t i = 0; i < cls_->members.size(); ++i)
    if (GaebElement* m = FindMember(static_cast<int>(i))) m->ClearValue();
  DestroyChildren();
  nameId_ = cls_->nameId;
  // Tested first because Extra() would set the flag on a node that has none. User link and
  // completions are left alone.
  if (HasExtra()) {
    NodeExtra& extra = Extra();
    extra.messages.clear();
    extra.comment.clear();
  }
}

// The object is destroyed by a successful call and must not be used afterwards. ReleaseChild is
// the way to keep it.
int GaebObject::Detach() { return parent_ ? parent_->RemoveChild(this) : 0; }

GaebObject* GaebObject::FirstChildObject() const {
  return first_ && first_->IsObject() ? static_cast<GaebObject*>(first_) : NextObject(first_);
}

GaebElement* GaebObject::FirstChildElement() const {
  return first_ && first_->IsElement() ? static_cast<GaebElement*>(first_) : NextElement(first_);
}

GaebObject* GaebObject::NextObject(const GaebNode* node) {
  if (!node) return nullptr;
  for (GaebNode* n = node->next_; n; n = n->next_)
    if (n->IsObject()) return static_cast<GaebObject*>(n);
  return nullptr;
}

GaebElement* GaebObject::NextElement(const GaebNode* node) {
  if (!node) return nullptr;
  for (GaebNode* n = node->next_; n; n = n->next_)
    if (n->IsElement()) return static_cast<GaebElement*>(n);
  return nullptr;
}

int GaebObject::AppendChild(GaebNode* node) {
  if (!node || node == this || (node->flags_ & kFlagTree)) return 0;
  NodeStore& store = Store();
  // A node belongs to the store it came from, which also destroys it, so one from another store is
  // refused.
  if (&node->Store() != &store) return 0;
  node->parent_ = this;
  // An element can arrive here already listed, as after SetText, and that counts as success.
  if (node->IsListed()) return 1;
  if (store.Journal() && node->IsElement()) [[unlikely]]
    static_cast<GaebElement*>(node)->WillChange();
  node->prev_ = last_;
  node->next_ = nullptr;
  if (last_)
    last_->next_ = node;
  else
    first_ = node;
  last_ = node;
  node->SetListed(true);
  return 1;
}

// Changes the list only. parent_ and the table stay as they are, which MoveChild relies on and
// RemoveChild makes up for with ForgetChild.
void GaebObject::Unlink(GaebNode* child) {
  if (child->prev_)
    child->prev_->next_ = child->next_;
  else
    first_ = child->next_;
  if (child->next_)
    child->next_->prev_ = child->prev_;
  else
    last_ = child->prev_;
  child->prev_ = child->next_ = nullptr;
  child->SetListed(false);
}

// Moves the node in front of before, or to the front of the list when before is null. The first
// child is returned in every case, also when nothing was moved.
GaebNode* GaebObject::MoveChild(GaebNode* node, GaebNode* before) {
  if (!node || node->parent_ != this || !node->IsListed() || node == before) return first_;
  if (before && (before->parent_ != this || !before->IsListed())) return first_;
  Unlink(node);
  // first_ must be read after Unlink, since the moved node may have been the first. If it was the
  // only child, at is null and the node becomes first and last again.
  GaebNode* at = before ? before : first_;
  node->next_ = at;
  node->prev_ = at ? at->prev_ : nullptr;
  if (node->prev_)
    node->prev_->next_ = node;
  else
    first_ = node;
  if (at)
    at->prev_ = node;
  else
    last_ = node;
  node->SetListed(true);
  return first_;
}

// Hands the slots the child heads to the next of its kind, or removes them if there is none. It
// must run before Unlink, because NextOfKind needs the child's links.
void GaebObject::ForgetChild(GaebNode* child) {
  if (!table_) return;
  const uint16_t count = table_[0], capacity = table_[1];
  GaebNode* const* nodes = reinterpret_cast<GaebNode* const*>(table_ + 4 + capacity);
  // A child heads at most its kind's slot and a private chain.
  uint16_t keys[4];
  int found = 0;
  // The keys are collected before any is changed, since SetEntry reorders the table when it
  // removes one.
  for (uint16_t i = 0; i < count && found < 4; ++i)
    if (table_[4 + i] >= kSlotKey && nodes[i] == child) keys[found++] = table_[4 + i];
  for (int i = 0; i < found; ++i) SetEntry(keys[i], child->NextOfKind());
}

int GaebObject::RemoveChild(GaebNode* child) {
  if (!child || child->parent_ != this || !child->IsListed()) return 0;
  if (child->IsElement()) static_cast<GaebElement*>(child)->WillChange();
  ForgetChild(child);
  Unlink(child);
  bool member = child->IsElement() && static_cast<GaebElement*>(child)->IsMember();
  // A member stays in the table with its value and can be listed again; other children are
  // destroyed, so the caller's pointer ends here.
  if (!member) Store().Destroy(child);
  return 1;
}

// Takes a child out alive and leaves it to the caller without a parent. Members are refused
// because the table still holds them.
GaebNode* GaebObject::ReleaseChild(GaebNode* child) {
  if (!child || child->parent_ != this || !child->IsListed()) return nullptr;
  if (child->IsElement() && static_cast<GaebElement*>(child)->IsMember()) return nullptr;
  if (child->IsElement()) static_cast<GaebElement*>(child)->WillChange();
  ForgetChild(child);
  Unlink(child);
  child->parent_ = nullptr;
  return child;
}

int GaebObject::CountObjects() const {
  int n = 0;
  // Counts at every depth but not the object itself: two child objects, one of them with a child
  // object of its own, give 3.
  for (GaebNode* c = first_; c; c = c->next_)
    if (c->IsObject()) n += 1 + static_cast<GaebObject*>(c)->CountObjects();
  return n;
}

int GaebObject::CountElements() const {
  int n = 0;
  for (GaebNode* c = first_; c; c = c->next_) n += c->IsElement() ? 1 : static_cast<GaebObject*>(c)->CountElements();
  return n;
}

GaebObject* GaebObject::FindPrivateObject(const char* name, int n) const {
  for (GaebNode* o = FirstPrivateObject(); o; o = o->NextOfKind()) {
    if (name && !EqualsNoCase(o->Name(), name)) continue;
    // n counts matching objects from 0, and a null name matches each one. A negative n finds
    // nothing.
    if (n-- == 0) return static_cast<GaebObject*>(o);
  }
  return nullptr;
}

GaebElement* GaebObject::FindPrivateElement(const char* name, int n) const {
  for (GaebNode* e = FirstPrivateElement(); e; e = e->NextOfKind()) {
    if (name && !EqualsNoCase(e->Name(), name)) continue;
    if (n-- == 0) return static_cast<GaebElement*>(e);
  }
  return nullptr;
}

std::string GaebObject::PrivateElementText(const char* name, int n) const {
  const GaebElement* e = FindPrivateElement(name, n);
  return e ? std::string(e->Text()) : std::string();
}

GaebObject* GaebObject::CreateChild(std::string_view className) {
  const catalogue::ClassDef* cls = catalogue::FindClass(className);
  if (!cls) return nullptr;
  NodeStore& store = Store();
  GaebObject* child = store.NewObject(*cls);
  if (!child) return nullptr;
  child->parent_ = this;
  // Argument objects are not blocks, so the class does not take them as one; a program
  // builds them the way the reader does for their element line.
  int kind = cls_->FindChild(cls->name);
  if (kind >= 0 && cls_->children[kind].line && cls_->children[kind].cls == cls) {
    // Only the first child of the kind takes the slot; a further one is found through the list.
    if (!SlotAt(kind)) SetSlotAt(kind, child);
    AppendChild(child);
    return child;
  }
  // If the block is not accepted the new child has no other holder, so it is destroyed here.
  if (!AddChild(*this, cls->name, *child, -1, -1)) {
    store.Destroy(child);
    return nullptr;
  }
  return child;
}

}  // namespace kalvora
