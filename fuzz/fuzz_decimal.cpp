// SPDX-License-Identifier: GPL-3.0-or-later
// Every number parser on arbitrary text: no crash, no overflow, and a value read back from
// its own text is the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolbox/Decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using kalvora::Decimal;
  for (const Decimal d : {Decimal::ParseStored(text), Decimal::ParseXml(text), Decimal::ParseImplied(text, 3),
                          Decimal::ParseInput(text).value}) {
    if (!d.IsValid()) continue;
    if (Decimal::ParseStored(d.Text()) != d) std::abort();
    (void)d.RoundTo(2).Format(2, ',', true);
    (void)(d * d + d).DividedBy(d.IsZero() ? Decimal(1) : d, 3);
  }
  (void)Decimal::IsInputPrefix(text);
  return 0;
}
