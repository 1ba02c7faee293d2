// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/GaebTree.h"

#include "toolbox/Charset.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"

namespace kalvora {

GaebTree::GaebTree() : GaebObject(catalogue::GaebClass(), kFlagTree), store_(this, true) {
  texts_ = DefaultMessageTexts();
}

// The nodes need no destructors of their own: their memory and their extras go with the store.
GaebTree::~GaebTree() = default;

void GaebTree::Reset() {
  first_ = last_ = nullptr;
  table_ = nullptr;
  store_.DestroyAll(this);
  nameId_ = cls_->nameId;
  if (HasExtra()) {
    NodeExtra& extra = Extra();
    extra.messages.clear();
    extra.comment.clear();
  }
  messages_.clear();
  readStoppedEarly = false;
}

void GaebTree::Destroy(GaebNode* node) {
  if (!node || node == this || node->Tree() != this) return;
  if (node->IsListed() && node->Parent()) {
    node->Parent()->RemoveChild(node);
    return;
  }
  store_.Destroy(node);
}

int GaebTree::SetMessageText(int index, std::string_view text) {
  if (index < 0 || index >= kMessageTextCount) return 0;
  texts_[index].assign(text);
  return 1;
}

// An index out of range gives text 0, so callers always get a valid reference.
const std::string& GaebTree::GetMessageText(int index) const {
  if (index < 0 || index >= kMessageTextCount) return texts_[0];
  return texts_[index];
}

// Code, object type and element id together form the key; adding the same key again replaces its
// severity instead of adding an entry.
void GaebTree::AddSeverityOverride(int severity, int code, int objectTypeId, int elementId) {
  for (auto& o : overrides_) {
    if (o.code == code && o.objectTypeId == objectTypeId && o.elementId == elementId) {
      o.severity = severity;
      return;
    }
  }
  overrides_.push_back({severity, code, objectTypeId, elementId});
}

int GaebTree::OverriddenSeverity(const GaebNode* node, int code, int severity) const {
  for (const auto& o : overrides_) {
    if (o.code != code) continue;
    if (node->IsElement()) {
      // An element is matched by its parent's type and its own id, so one without a parent keeps
      // the severity passed in.
      if (node->Parent() && o.objectTypeId == node->Parent()->TypeId() && o.elementId == node->ElementId())
        return o.severity;
    } else if (o.objectTypeId == node->TypeId()) {
      return o.severity;
    }
  }
  return severity;
}

namespace {

// Stands in for the caller's sink while the whole tree is checked: every finished child
// check moves the caller's bar by one object of the tree.
class CheckProgressRelay : public ProgressSink {
 public:
  // A total below 1 is raised to 1, since SetPosition divides by it.
  CheckProgressRelay(ProgressSink* outer, int total) : outer_(outer), total_(total < 1 ? 1 : total) {}
  void SetRange(int low, int high) override {
    if (outer_) outer_->SetRange(low, high);
  }
  // The position passed in is ignored; each call counts as one finished object.
  void SetPosition(int) override {
    ++done_;
    // Reported in percent: 50 of 200 objects gives 25. The product is formed in long long because
    // done_ * 100 can exceed an int.
    if (outer_) outer_->SetPosition(static_cast<int>(static_cast<long long>(done_) * 100 / total_));
  }

 private:
  ProgressSink* outer_;
  int total_;
  int done_ = 0;
};

}  // namespace

int GaebTree::Check(ProgressSink* progress) {
  // Counting the objects is a walk of its own; without a sink nobody needs the count.
  CheckProgressRelay relay(progress, progress ? CountObjects() : 1);
  checkProgress_ = &relay;
  CheckObject();
  checkProgress_ = nullptr;
  return 1;
}

}  // namespace kalvora
