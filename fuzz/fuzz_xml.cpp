// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes imported as GAEB DA XML, the bid exported as X84 and imported
// again. Nothing may crash, leak or run away; and once a bid has been written, writing what
// it reads back as must give the same bid, so no price, quantity or total changes on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "gaebxml/GaebXml.h"
#include "toolbox/GaebTree.h"

namespace {

// The bid a file gives: read as XML, written as X84 (empty when nothing could be written).
std::string Bid(std::string_view in) {
  kalvora::GaebTree tree;
  kalvora::ImportXmlBuffer(tree, in, nullptr);
  std::string out;
  if (!kalvora::ExportX84ToBuffer(tree, out, {})) out.clear();
  return out;
}

// The date and time of writing are the only parts a second writing may change.
std::string Unstamped(const std::string& text) {
  static const std::regex stamp("<(Date|Time)>[^<]*</(Date|Time)>");
  return std::regex_replace(text, stamp, "<$1/>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string once = Bid(std::string_view(reinterpret_cast<const char*>(data), size));
  if (once.empty()) return 0;
  const std::string twice = Bid(once);
  if (Unstamped(twice) != Unstamped(once)) {
    std::fprintf(stderr, "an X84 does not read and write back to itself\n--- once\n%s\n--- twice\n%s\n", once.c_str(),
                 twice.c_str());
    std::abort();
  }
  return 0;
}
