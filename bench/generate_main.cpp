// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-gen N OUT [SEED]: writes a synthetic D83 tender request with N items to OUT.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "bench/lv_generator.h"

namespace {

// Whole-string decimal parse; anything else (sign, blanks, trailing text) is refused.
template <typename T>
bool ParseNumber(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  // from_chars stops at the first character it cannot use: for "12x" ptr stays on the x and the
  // text is refused. A number too large for T is reported in ec.
  return ec == std::errc() && ptr == end && ptr != text;
}

}  // namespace

int main(int argc, char** argv) {
  int positions = 0;
  unsigned seed = 1;
  // argc is checked first, so argv[1] and argv[3] are read only when they exist. An int parse
  // accepts "-5", which the range check then refuses.
  if ((argc != 3 && argc != 4) || !ParseNumber(argv[1], positions) || positions < 0 ||
      positions > kalvora::bench::kMaxPositions || (argc == 4 && !ParseNumber(argv[3], seed))) {
    std::fprintf(stderr,
                 "usage: kalvora-gen N OUT [SEED]\n"
                 "  writes a synthetic GAEB DA 2000 tender request (D83) with N items\n"
                 "  (0 to %d) to the file OUT; the same N and SEED (default 1) give the\n"
                 "  same file.\n",
                 kalvora::bench::kMaxPositions);
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const std::string text = kalvora::bench::GenerateTender(positions, seed);
  const auto generated = std::chrono::steady_clock::now();

  // Binary mode, so that the CR LF line ends arrive in the file unchanged on every platform.
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "kalvora-gen: cannot open %s for writing\n", argv[2]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first in the condition, so the file is closed even after a short write. It also
  // flushes the buffer, so a full disk may show only here.
  if (std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "kalvora-gen: writing %s failed\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  const auto done = std::chrono::steady_clock::now();

  using Ms = std::chrono::duration<double, std::milli>;
  std::printf("%s: %d items, %zu bytes, generated in %.0f ms, written in %.0f ms\n", argv[2], positions, text.size(),
              Ms(generated - start).count(), Ms(done - generated).count());
  return 0;
}
