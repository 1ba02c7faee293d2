// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the GAEB DA XML tests: the fixtures, a tree read from one, and lookups by OZ.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Pricing.h"
#include "gaebxml/GaebXml.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::testing {

inline std::string XmlFixture(const std::string& name) {
  return std::string(KALVORA_SOURCE_DIR) + "/tests/fixtures/xml/" + name;
}

// The fixture read into tree; the import must succeed.
inline void ImportFixture(GaebTree& tree, const std::string& name) {
  ASSERT_EQ(ImportXml(tree, XmlFixture(name).c_str(), nullptr), 1) << name;
}

// The codes of the tree's messages, in order.
inline std::vector<int> Codes(const GaebTree& tree) {
  std::vector<int> codes;
  for (const MessageRecord& m : tree.AllMessages()) codes.push_back(m.code);
  return codes;
}

// Calls visit for every object of the tree, in the order of the file.
template <class Visit>
void ForEachObject(GaebTree& tree, Visit visit) {
  struct Visitor : TreeVisitor {
    explicit Visitor(Visit& v) : visit(v) {}
    unsigned Enter(GaebObject& o) override {
      visit(o);
      return 0;
    }
    Visit& visit;
  } visitor(visit);
  tree.Accept(visitor);
}

// The section, position or surcharge position of that OZ in the tree's LV (null when none).
inline GaebObject* NodeAt(GaebTree& tree, std::string_view oz) {
  GaebObject* found = nullptr;
  ForEachObject(tree, [&](GaebObject& o) {
    const int type = o.TypeId();
    if (!found && (type == kTypePosition || type == kTypeZuschlPosition || type == kTypeLVBereich) &&
        o.MemberText(members::Position::OZ) == oz)
      found = &o;
  });
  return found;
}

inline std::string Private(const GaebObject& o, const char* name) {
  const GaebElement* e = o.FindPrivateElement(name);
  return std::string(e ? e->Text() : "<none>");
}

}  // namespace kalvora::testing
