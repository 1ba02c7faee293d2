// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/ValueJournal.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "toolbox/GaebTree.h"
#include "toolbox/NodeStore.h"

namespace kalvora {

GaebElement* ElementKey::Find() const {
  if (member >= 0) return object->FindMember(member);
  for (GaebNode* n = object->FirstPrivateElement(); n; n = n->NextOfKind())
    if (n->NameId() == nameId) return static_cast<GaebElement*>(n);
  return nullptr;
}

ElementState ElementKey::State() const {
  ElementState s;
  if (const GaebElement* e = Find()) {
    s.listed = e->IsListed();
    if (const std::optional<std::string_view> v = e->Value()) s.value.emplace(*v);
  }
  return s;
}

ValueJournal::ValueJournal(GaebTree& tree) : store_(&tree.store_) {
  assert(!store_->journal_ && "one journal at a time on a tree");
  store_->journal_ = this;
}

ValueJournal::~ValueJournal() { Close(); }

void ValueJournal::Close() {
  if (!store_) return;
  if (store_->journal_ == this) store_->journal_ = nullptr;
  store_ = nullptr;
  for (GaebElement* e : marked_)
    if (e) e->flags_ &= static_cast<uint8_t>(~GaebNode::kFlagJournaled);
  marked_.clear();
  if (!forgot_) return;
  // An element recorded, destroyed and made anew is one change of its place: how it stood
  // first is what counts.
  struct KeyHash {
    std::size_t operator()(const ElementKey& k) const noexcept {
      return std::hash<const void*>()(k.object) * 31u + static_cast<std::size_t>(k.member * 131 + k.nameId);
    }
  };
  struct KeyEqual {
    bool operator()(const ElementKey& a, const ElementKey& b) const {
      return a.object == b.object && a.member == b.member && a.nameId == b.nameId;
    }
  };
  std::unordered_set<ElementKey, KeyHash, KeyEqual> seen;
  std::erase_if(entries_, [&](const Entry& e) { return !seen.insert(e.key).second; });
}

void ValueJournal::Record(GaebElement& element) {
  GaebObject* object = element.Parent();
  // An element outside every object is no part of what the tree holds yet; it is recorded
  // when it joins its object.
  if (!object) return;
  ElementKey key{object, -1, element.NameId()};
  if (element.IsMember()) {
    key.member = object->MemberIndexOf(element);
    if (key.member < 0) return;
  }
  Entry entry{key, {}};
  entry.before.listed = element.IsListed();
  if (const std::optional<std::string_view> v = element.Value()) entry.before.value.emplace(*v);
  entries_.push_back(std::move(entry));
  element.flags_ |= GaebNode::kFlagJournaled;
  marked_.push_back(&element);
}

void ValueJournal::Forget(const GaebNode* node) {
  if (!node) {
    marked_.clear();
    entries_.clear();
    return;
  }
  forgot_ = true;
  // Rare (no recalculation removes an element), so a search is enough.
  auto it = std::find(marked_.begin(), marked_.end(), node);
  if (it != marked_.end()) *it = nullptr;
}

}  // namespace kalvora
