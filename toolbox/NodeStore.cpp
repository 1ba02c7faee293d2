// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/NodeStore.h"

#include <new>

#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Completion.h"

namespace kalvora {

// Creates and destroys the nodes of a tree in arena memory, with the rare extras kept beside them
// in a map keyed by node address. Nodes are built by placement new and given back by size, without
// a destructor call, so whatever a node holds must be released explicitly first. Free elements
// take another path: each lives in a heap block with a private store, and its deleter frees both.
// The equal sizes asserted here let either element class be freed with sizeof(GaebElement).
static_assert(sizeof(LongTextElement) == sizeof(GaebElement), "long texts share the element's block size");
static_assert(sizeof(GaebElement) <= 56, "an element is a handful of words: a big LV has millions");
static_assert(sizeof(GaebObject) <= 80, "an object is a handful of words: a big LV has millions");

NodeExtra::NodeExtra() = default;
NodeExtra::~NodeExtra() = default;

NodeStore::NodeStore(GaebTree* tree, bool paged) : arena_(this, paged), tree_(tree) {}

NodeStore::~NodeStore() = default;

GaebObject* NodeStore::NewObject(const catalogue::ClassDef& cls) {
  void* memory = arena_.Allocate(sizeof(GaebObject));
  return memory ? new (memory) GaebObject(cls) : nullptr;
}

GaebElement* NodeStore::NewElement(const ElementType* type) {
  void* memory = arena_.Allocate(sizeof(GaebElement));
  if (!memory) return nullptr;
  const uint8_t index = ElementTypeIndex(type);
  if (type->kind == KindLongText) return new (memory) LongTextElement(index);
  return new (memory) GaebElement(index);
}

void NodeStore::FreeNode(GaebNode* node, std::size_t bytes) {
  // Journal and extra are dropped before the memory goes back: extras are found by address, so a
  // new node in the same block would otherwise inherit the old one.
  if (journal_ && (node->flags_ & GaebNode::kFlagJournaled)) journal_->Forget(node);
  if (node->HasExtra()) DropExtra(*node);
  arena_.Free(node, bytes);
}

// The work list runs through the nodes' own sibling links, so destroying a subtree of any
// depth takes neither recursion nor memory.
void NodeStore::Destroy(GaebNode* node) {
  // A free element lies in its FreeHolder, not in the arena, so it is left to its deleter.
  if (!node || (node->flags_ & (GaebNode::kFlagTree | GaebNode::kFlagFree))) return;
  node->next_ = nullptr;
  GaebNode* work = node;
  while (work) {
    GaebNode* n = work;
    work = n->next_;
    if (n->IsElement()) {
      static_cast<GaebElement*>(n)->FreeValue();
      FreeNode(n, sizeof(GaebElement));
      continue;
    }
    auto* o = static_cast<GaebObject*>(n);
    for (GaebNode* c = o->first_; c;) {
      GaebNode* after = c->next_;
      // Member elements are freed through the table below; queuing them here as well would free
      // them twice.
      if (!(c->IsElement() && static_cast<GaebElement*>(c)->IsMember())) {
        c->next_ = work;
        work = c;
      }
      c = after;
    }
    // The table is four 16-bit header words, capacity keys, then capacity node pointers. With
    // capacity 4 and 8-byte pointers, the pointers start at byte 16 and the block is 8 + 10 * 4 =
    // 48 bytes.
    if (uint16_t* table = o->table_) {
      const uint16_t count = table[0], capacity = table[1];
      auto** nodes = reinterpret_cast<GaebNode**>(table + 4 + capacity);
      for (uint16_t i = 0; i < count; ++i) {
        if (table[4 + i] >= GaebObject::kSlotKey) continue;
        static_cast<GaebElement*>(nodes[i])->FreeValue();
        FreeNode(nodes[i], sizeof(GaebElement));
      }
      arena_.Free(table, 8 + 10 * static_cast<std::size_t>(capacity));
    }
    FreeNode(o, sizeof(GaebObject));
  }
}

void NodeStore::DestroyAll(const GaebNode* keep) {
  if (journal_) journal_->Forget(nullptr);
  std::unique_ptr<NodeExtra> kept;
  // The kept extra is moved out and put back around the clear, so its address stays the same.
  if (auto it = extras_.find(keep); it != extras_.end()) kept = std::move(it->second);
  extras_.clear();
  if (kept) extras_.emplace(keep, std::move(kept));
  arena_.Release();
}

std::size_t NodeStore::MemoryHeld() const {
  return arena_.BytesHeld() + extras_.size() * (sizeof(NodeExtra) + 4 * sizeof(void*));
}

NodeExtra* NodeStore::FindExtra(const GaebNode& node) const {
  auto it = extras_.find(&node);
  return it == extras_.end() ? nullptr : it->second.get();
}

NodeExtra& NodeStore::ExtraOf(const GaebNode& node) {
  // The index operator inserts an empty pointer for a new node, filled on first request.
  std::unique_ptr<NodeExtra>& extra = extras_[&node];
  if (!extra) extra = std::make_unique<NodeExtra>();
  return *extra;
}

void NodeStore::DropExtra(const GaebNode& node) { extras_.erase(&node); }

void FreeElementDeleter::operator()(GaebElement* element) const noexcept {
  if (!element) return;
  // The cast relies on element being the first member of FreeHolder.
  auto* holder = reinterpret_cast<FreeHolder*>(element);
  NodeStore* store = holder->store;
  delete store;  // the value and the extras go with the store
  delete holder;
}

FreeElement NodeStore::NewFreeElement(const ElementType* type) {
  auto* holder = new FreeHolder;
  holder->store = new NodeStore(nullptr, false);
  const uint8_t index = ElementTypeIndex(type);
  GaebElement* element = type->kind == KindLongText ? new (holder->element) LongTextElement(index)
                                                    : new (holder->element) GaebElement(index);
  // The flag makes Destroy pass this element by.
  element->flags_ |= GaebNode::kFlagFree;
  return FreeElement(element);
}

FreeElement CreateElementOfType(const ElementType* type) { return NodeStore::NewFreeElement(type); }

FreeElement CreateTextElement(int maxLength) { return CreateElementOfType(TextType(maxLength)); }

FreeElement CreateNumberElement(int digits, int decimals) { return CreateElementOfType(NumberType(digits, decimals)); }

}  // namespace kalvora
