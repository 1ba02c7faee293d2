// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes imported as GAEB 90, the tree exported again as records and
// the records imported once more; nothing may crash, leak or run away.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gaeb90/Gaeb90.h"
#include "toolbox/GaebTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kalvora::GaebTree tree;
  kalvora::ImportGaeb90Buffer(tree, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.d83", nullptr);
  std::string out;
  kalvora::ExportGaeb90ToBuffer(tree, out, nullptr);
  kalvora::GaebTree again;
  kalvora::ImportGaeb90Buffer(again, out, "fuzz.d84", nullptr);
  return 0;
}
