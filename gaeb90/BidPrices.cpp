// SPDX-License-Identifier: GPL-3.0-or-later
// The prices of a GAEB 90 bid read straight from its records: the position records of a
// bid carry the OZ and the EP (record 23), the EP components follow in record 30. The
// import of tenders does not make positions of a bid, whose records of the position's
// description are left out.
#include <string>

#include "gaeb90/Gaeb90.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora::gaeb90 {

namespace {

// Columns first to last (1-based) of a record; what the line lacks is not there.
std::string_view Columns(std::string_view line, int first, int last) {
  const std::size_t from = static_cast<std::size_t>(first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(last - first + 1));
}

// A price column with `implied` decimals, its sign in column `sign` (0: none).
BidPriceField PriceAt(std::string_view line, int first, int last, int sign, int implied) {
  BidPriceField f;
  const std::string_view digits = Columns(line, first, last);
  f.text = std::string(TrimBlanks(digits));
  const char s = sign > 0 && Columns(line, sign, sign).size() == 1 ? line[static_cast<std::size_t>(sign - 1)] : ' ';
  if (s != ' ') f.text.insert(f.text.begin(), s);
  if (TrimBlanks(digits).empty()) return f;  // no price given; a lone sign is not one either
  f.value = s == ' ' || s == '-' ? Decimal::ParseImplied(digits, implied) : Decimal::Invalid();
  if (s == '-') f.value = -f.value;
  return f;
}

}  // namespace

BidPrices ReadBidPrices(std::string_view data) {
  BidPrices out;
  if (std::size_t eof = data.find('\x1a'); eof != std::string_view::npos) data = data.substr(0, eof);
  int number = 0;
  BidPrice* last = nullptr;  // the position a record 30 belongs to
  for (std::size_t pos = 0; pos < data.size();) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view type = Columns(line, 1, 2);
    if (number == 1) {
      // Only a bid carries prices: record 00 with the exchange phase 84.
      if (type != "00" || Columns(line, 11, 12) != "84") return out;
      out.bid = true;
      continue;
    }
    if (type == "23") {
      BidPrice p;
      p.line = number;
      std::string oz(TrimBlanks(Columns(line, 3, 11)));
      OemToAnsi(oz);
      p.oz = std::move(oz);
      p.unitPrice = PriceAt(line, 13, 22, 12, 2);
      out.prices.push_back(std::move(p));
      last = &out.prices.back();
    } else if (type == "30" && last) {
      for (int i = 0; i < 4; ++i)
        last->shares[static_cast<std::size_t>(i)] = PriceAt(line, 13 + 10 * i, 22 + 10 * i, 0, 2);
      last = nullptr;
    } else if (type != "25" && type != "26") {
      last = nullptr;
    }
  }
  return out;
}

}  // namespace kalvora::gaeb90
