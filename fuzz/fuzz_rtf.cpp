// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes fed to the RTF test and the long-text conversion must neither
// crash nor read out of bounds, and the conversion must keep its promises: a failure leaves
// the caller's text alone, and the CR-LF style differs from the LF style only by a carriage
// return before each line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolbox/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  (void)kalvora::IsRtf(in);

  const std::string previous = "previous";
  std::string lf = previous;
  std::string crlf = previous;
  const int r1 = kalvora::RtfToText(in, lf, false);
  const int r2 = kalvora::RtfToText(in, crlf, true);
  if (r1 != r2) std::abort();
  if (r1 != kalvora::kRtfOk) {
    if (lf != previous || crlf != previous) std::abort();
    if (r1 != kalvora::kRtfUnmatchedClose && r1 != kalvora::kRtfGroupOpen && r1 != kalvora::kRtfBadHex &&
        r1 != kalvora::kRtfEndAfterBackslash)
      std::abort();
    return 0;
  }
  if (lf.size() > size) std::abort();  // every written byte comes from at least one input byte
  std::string expected;
  expected.reserve(crlf.size());
  for (char c : lf) {
    if (c == '\n') expected.push_back('\r');
    expected.push_back(c);
  }
  if (expected != crlf) std::abort();
  return 0;
}
