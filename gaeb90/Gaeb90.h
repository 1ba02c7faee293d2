// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB 90: tender requests (D83) of fixed 80-column records read into the object tree, and
// bids (D84) written from it as records. Both directions use the DOS code page 850 in the
// file and Windows-1252 in memory.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"

namespace kalvora {

// Reads the GAEB 90 file at path into tree (which the caller has reset). 1 on success, 0
// when the file cannot be opened or holds no usable record 00. What could not be taken over
// is in the tree's messages (severity 1, code 11, name "gaeb90").
int ImportGaeb90(GaebTree& tree, const char* path, ProgressSink* sink);
// The same for file contents already in memory; path only gives PrjInfo its name.
int ImportGaeb90Buffer(GaebTree& tree, std::string_view data, const char* path, ProgressSink* sink);

// Writes the tree as GAEB 90 records to path. 1 on success, 0 otherwise. The file is
// written beside the target under a temporary name and renamed over it only when complete,
// so a failed export leaves no partial file and keeps an older file of that name.
// asBid writes the tree as a bid whatever phase its Vergabe states, without that phase
// having to be stored in the tree first. The system's reason of a failed write (errno, 0
// when there is none) goes to *error when given.
int ExportGaeb90(GaebTree& tree, const char* path, ProgressSink* sink, bool asBid = false, int* error = nullptr);
// The same records into out (for tests and tools); 0 only when the tree has no Vergabe.
int ExportGaeb90ToBuffer(GaebTree& tree, std::string& out, ProgressSink* sink, bool asBid = false);

namespace gaeb90 {

// The code of every message of the import and the export; their name is "gaeb90".
inline constexpr int kMessageCode = 11;

// "3.4.02" -> "03.04.2002": day, month and a two-digit year (up to 80 is 20xx); "" when
// the text does not hold three numbers.
std::string DateFromGaeb90(std::string_view text);
// "01.02.2000" -> "01.02.00"; "" when the value is not a date.
std::string DateToGaeb90(std::string_view text);
// x with `implied` decimals as a whole number (the digits after them cut, not rounded),
// right-aligned in width columns; nothing when x is no number or its digits do not fit.
std::optional<std::string> NumberField(const Decimal& x, int implied, int width);

// A price column of a bid's record: its text (sign and digits, trimmed; empty when the
// column is blank) and its value, invalid when the text is no number of fixed columns.
struct BidPriceField {
  std::string text;  // Windows-1252
  Decimal value;
};
// The prices a bid gives one position: the record's line, the OZ as the record holds it
// (trimmed), the EP and the four EP components of the record after it.
struct BidPrice {
  int line = 0;
  std::string oz;  // Windows-1252
  BidPriceField unitPrice;
  std::array<BidPriceField, 4> shares;
};
struct BidPrices {
  bool bid = false;  // the first record is the header of a bid (00 with phase 84)
  std::vector<BidPrice> prices;
};
// The position price records of GAEB 90 bid records in data (code page 850), in file order.
BidPrices ReadBidPrices(std::string_view data);

}  // namespace gaeb90

}  // namespace kalvora
