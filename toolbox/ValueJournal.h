// SPDX-License-Identifier: GPL-3.0-or-later
// What an edit changes in the values of a tree, noted where the change is made: while a
// journal is open on a tree, the tree's store hands it every element whose value or place in
// its object's list is about to change, once, with how it stood before. Undo rests on it, so
// a value that some rule begins to write is taken back without anybody naming it first.
// With no journal open, a change costs one test of a pointer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvora {

class GaebElement;
class GaebNode;
class GaebObject;
class GaebTree;
class NodeStore;

// How an element stands: listed in its object or not, and its value (none, or a text).
struct ElementState {
  bool listed = false;
  std::optional<std::string> value;
  bool operator==(const ElementState&) const = default;
};

// An element named by its object and place, never by its address: undo destroys the
// private elements an edit created and redo builds them anew. A member goes by its
// declaration index, a private element by its name (member -1, the first of that name).
struct ElementKey {
  GaebObject* object = nullptr;
  int member = -1;
  int nameId = 0;

  // The element the key names now; null while there is none.
  GaebElement* Find() const;
  // How it stands now; an element that does not exist stands unlisted with no value.
  ElementState State() const;
};

class ValueJournal {
 public:
  struct Entry {
    ElementKey key;
    ElementState before;
  };

  // Opens on the tree; one journal at a time is open on a tree.
  explicit ValueJournal(GaebTree& tree);
  // Closes it when it is still open.
  ~ValueJournal();
  ValueJournal(const ValueJournal&) = delete;
  ValueJournal& operator=(const ValueJournal&) = delete;

  // Stops recording. What was recorded stays.
  void Close();
  // Every element changed since the journal opened, in the order of their first change,
  // each once.
  std::vector<Entry>& Entries() { return entries_; }

 private:
  friend class GaebElement;
  friend class GaebObject;
  friend class NodeStore;
  // element is about to change; it is recorded unless it was already.
  void Record(GaebElement& element);
  // node is being destroyed (or, null, every node of the tree).
  void Forget(const GaebNode* node);

  NodeStore* store_;
  std::vector<Entry> entries_;
  // The elements marked as recorded, to take the marks off again at the close.
  std::vector<GaebElement*> marked_;
  bool forgot_ = false;  // an element recorded was destroyed: its key may come twice
};

}  // namespace kalvora
