// SPDX-License-Identifier: GPL-3.0-or-later
// What owns the nodes of a tree: the arena their memory and their values come from, and the
// rare per-node extras (comments, messages, user links). Every tree holds one; a free element
// holds one of its own.
#pragma once

#include <memory>
#include <unordered_map>

#include "toolbox/Arena.h"
#include "toolbox/Node.h"
#include "toolbox/ValueJournal.h"

namespace kalvora {

// A free element and the store that holds its value and extras, in one heap block; the
// element comes first, so the block is found from the element's address.
struct FreeHolder {
  alignas(GaebElement) unsigned char element[sizeof(GaebElement)];
  NodeStore* store;
};

class NodeStore {
 public:
  // tree is the tree whose nodes this store holds; null for a free element's store.
  NodeStore(GaebTree* tree, bool paged);
  ~NodeStore();
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  GaebTree* Tree() const { return tree_; }
  Arena& Memory() { return arena_; }
  // Bytes held for nodes and values, extras included.
  std::size_t MemoryHeld() const;
  // The store that holds a node living in an arena page.
  static NodeStore& OfPagedNode(const GaebNode& node) { return *static_cast<NodeStore*>(Arena::OwnerOf(&node)); }

  // A new free node owned by this store (no parent, not listed); null when memory runs out.
  GaebObject* NewObject(const catalogue::ClassDef& cls);
  GaebElement* NewElement(const ElementType* type);
  // A free element with a store of its own.
  static FreeElement NewFreeElement(const ElementType* type);
  // Destroys a node that is listed nowhere, with everything below it; the top object of a
  // tree is never destroyed this way.
  void Destroy(GaebNode* node);
  // Destroys every node at once, keeping the extra of keep (the top object); keep's child
  // list and table are the caller's to clear.
  void DestroyAll(const GaebNode* keep);

  // The journal open on this store's tree, or null: every change of an element's value or
  // listing asks it first (ValueJournal).
  ValueJournal* Journal() const { return journal_; }

  NodeExtra* FindExtra(const GaebNode& node) const;
  NodeExtra& ExtraOf(const GaebNode& node);
  void DropExtra(const GaebNode& node);

 private:
  friend class ValueJournal;
  void FreeNode(GaebNode* node, std::size_t bytes);

  Arena arena_;
  std::unordered_map<const GaebNode*, std::unique_ptr<NodeExtra>> extras_;
  GaebTree* tree_;
  ValueJournal* journal_ = nullptr;
};

}  // namespace kalvora
