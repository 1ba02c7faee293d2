// SPDX-License-Identifier: GPL-3.0-or-later
// What the document tells the windows around it: that its tree is about to go, that a new
// one is in place, and which values and child lists an edit (or its undo) changed. Views
// update from these events alone; none of them rebuilds everything after an edit.
#pragma once

#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::document {

// One value an edit changed: an element of an object, named by the element's id in the
// name pool (for members the same in every tree: MemberId::nameId).
struct FieldChange {
  GaebObject* object;
  int nameId;
};

// Everything one edit, undo or redo changed.
struct ChangeSet {
  std::vector<FieldChange> fields;
  // Objects whose child lists gained or lost objects.
  std::vector<GaebObject*> parents;
  // Values anywhere in the tree may have changed (the whole LV was recalculated); the fields
  // list then names only what the edit itself set.
  bool everything = false;

  bool Empty() const { return fields.empty() && parents.empty() && !everything; }
  // True when a value of object (or, with a field, that value) changed.
  bool Touches(const GaebObject* object) const;
  bool Touches(const GaebObject* object, MemberId field) const;
};

// Where the editor reports what an edit, undo or redo changed (the document, which tells its
// observers).
class ChangeSink {
 public:
  virtual ~ChangeSink() = default;
  virtual void NotifyChanged(const ChangeSet& changes) = 0;
};

// Observers of a document, registered with it explicitly. Every call comes on the thread
// that changes the document.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  // The tree is about to be emptied or replaced: let go of every pointer into it.
  virtual void OnDocumentAboutToReset() {}
  // A new tree is in place (new, open, import): build everything again from it.
  virtual void OnDocumentReset() {}
  // Values or child lists changed.
  virtual void OnDocumentChanged(const ChangeSet& changes) { (void)changes; }
};

}  // namespace kalvora::document
