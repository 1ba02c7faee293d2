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

// The section, position or surcharge position of that OZ in the tree's LV (null when none).
inline GaebObject* NodeAt(GaebTree& tree, std::string_view oz) {
  std::vector<GaebNode*> stack{document::FindLV(tree)};
  while (!stack.empty()) {
    GaebNode* n = stack.back();
    stack.pop_back();
    if (!n || !n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    if ((o.TypeId() == kTypePosition || o.TypeId() == kTypeZuschlPosition || o.TypeId() == kTypeLVBereich) &&
        o.MemberText(members::Position::OZ) == oz)
      return &o;
    for (GaebNode* c = o.FirstChild(); c; c = c->NextSibling()) stack.push_back(c);
  }
  return nullptr;
}

inline std::string Private(const GaebObject& o, const char* name) {
  const GaebElement* e = o.FindPrivateElement(name);
  return e ? e->Text() : "<none>";
}

}  // namespace kalvora::testing
