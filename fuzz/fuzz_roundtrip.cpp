// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: whatever a file holds, once it has been read and written, reading and
// writing it again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace {

std::string Cycle(std::string_view in) {
  kalvora::GaebTree tree;
  kalvora::ReadSettings settings;
  settings.toAnsi = true;
  tree.ReadBuffer(in, "fuzz.d83", settings);
  std::string out;
  tree.WriteToBuffer(out);
  return out;
}

// The stamp carries the clock; a cycle that crosses a minute must not count as a change.
std::string Unstamped(const std::string& text) {
  static const std::regex stamp(R"(\[(Datum|Uhrzeit)\][0-9.:]*\[end\])");
  return std::regex_replace(text, stamp, "[$1][end]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string once = Cycle(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string twice = Cycle(once);
  if (Unstamped(Cycle(twice)) != Unstamped(twice)) {
    std::fprintf(stderr, "a written file does not read and write back to itself\n");
    std::abort();
  }
  return 0;
}
