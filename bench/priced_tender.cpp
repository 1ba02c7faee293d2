// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/priced_tender.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "document/Pricing.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::bench {

namespace {

// Prepares priced tenders for the benchmarks and times the reading of one. PricedTree reads a
// size's file on first request and hands the tree to PriceTender, which first collects items and
// sections, then prices the items and adds surcharge items, using the helper here for their
// quantity lines. MeasureRead bypasses the kept trees and parses the file anew in each iteration.
void AddLine(GaebObject& parent, const char* name, const std::string& a, const std::string& b) {
  std::vector<std::string> args{name, a, b};
  if (GaebNode* n = parent.ReadElement(Arguments(args.data(), args.size()))) parent.AppendChild(n);
}

}  // namespace

void PriceTender(GaebTree& tree, int& surcharges) {
  std::vector<GaebObject*> sections, positions;
  // The sibling is pushed before the first child, so children are popped first and positions fills
  // in document order. Null chain ends are pushed too and dropped after the pop.
  std::vector<GaebNode*> stack{tree.FirstChild()};
  while (!stack.empty()) {
    GaebNode* n = stack.back();
    stack.pop_back();
    if (!n) continue;
    stack.push_back(n->NextSibling());
    if (!n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    if (o.TypeId() == kTypePosition) {
      positions.push_back(&o);
      continue;
    }
    if (o.TypeId() == kTypeLVBereich && o.Slot(kinds::LVBereich::Position)) sections.push_back(&o);
    stack.push_back(o.FirstChild());
  }
  for (std::size_t i = 0; i < positions.size(); ++i) {
    GaebObject& p = *positions[i];
    // Prices depend on the index alone, so runs are repeatable: item 0 gets "1,100", item 997 gets
    // "1,197". Adding 100 keeps three digits after the comma.
    p.Member(members::Position::EP)->SetText(std::to_string(1 + i % 997) + "," + std::to_string(100 + i % 900));
    if (i % 3 == 0) p.Member(members::Position::Bezuschl)->SetText("J");
    if (i % 7 == 0) p.Member(members::Position::NachlassProz)->SetText("2,5");
  }
  surcharges = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::string base(sections[s]->MemberText(members::LVBereich::OZ));
    // The kind follows the section's index, so a section whose item could not be created still
    // uses up its turn.
    const char* kind = s % 3 == 0 ? "Z" : s % 3 == 1 ? "A" : "P";
    GaebObject* z = sections[s]->CreateZuschlPosition();
    if (!z) continue;
    z->Member(members::ZuschlPosition::OZ)->SetText(base + "999" + kind);
    z->Member(members::ZuschlPosition::ZuschlArt)->SetText(kind);
    z->Member(members::ZuschlPosition::Zuschlag)->SetText("3,5");
    if (*kind == 'P') {
      GaebNode* named = sections[s]->Slot(kinds::LVBereich::Position);
      for (int k = 0; k < 3 && named; ++k, named = named->NextOfKind())
        AddLine(*z, "ZuschlTMenge", std::string(static_cast<GaebObject*>(named)->MemberText(members::Position::OZ)),
                "2,5");
    }
    ++surcharges;
  }
}

Prepared& PricedTree(int positions) {
  // Kept to the end of the process and never destroyed: the node pool the trees live in is
  // the thread's own and is gone before the statics are.
  static auto& trees = *new std::map<int, std::unique_ptr<Prepared>>;
  auto& slot = trees[positions];
  // A failed read is kept too and not retried, so callers must check ok. Pricing stays inside this
  // branch because a second pass would add the surcharge items again.
  if (!slot) {
    slot = std::make_unique<Prepared>();
    slot->ok = slot->tree.Read(CachedTenderPath(positions).c_str()).IsRead() && document::FindLV(slot->tree);
    if (slot->ok) PriceTender(slot->tree, slot->surcharges);
  }
  return *slot;
}

void MeasureRead(benchmark::State& state) {
  // Looked up before the loop, which keeps the lookup out of the measured time.
  const std::string& path = CachedTenderPath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    if (!tree->Read(path.c_str()).IsRead()) {
      state.SkipWithError("the tender could not be read");
      break;
    }
    state.PauseTiming();  // destroying the tree is not part of reading it
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileSizeOf(path)));
}

}  // namespace kalvora::bench
