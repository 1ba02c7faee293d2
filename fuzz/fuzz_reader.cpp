// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes fed to the reader, then the check and the text completions of
// every long text, must neither crash nor leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Completion.h"

namespace {

void TouchCompletions(kalvora::GaebObject& o) {
  for (kalvora::GaebNode* n = o.FirstChild(); n; n = n->NextSibling()) {
    if (n->IsObject()) {
      TouchCompletions(static_cast<kalvora::GaebObject&>(*n));
    } else if (n->TypeId() == kalvora::KindLongText) {
      auto& list = static_cast<kalvora::LongTextElement*>(n)->Completions();
      list.SegmentCount();
      list.CompletionDisplayText();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kalvora::GaebTree tree;
  kalvora::ReadSettings settings;
  settings.toAnsi = true;
  tree.ReadBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.d83", settings);
  tree.Check();
  TouchCompletions(tree);
  return 0;
}
