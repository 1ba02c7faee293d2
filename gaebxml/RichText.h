// SPDX-License-Identifier: GPL-3.0-or-later
// The formatted texts of GAEB DA XML (long and short texts, labels, complements) as the
// tree's texts: paragraphs, list items, table rows and line breaks become line breaks, table
// cells are separated by tabs, text complements become the tree's completions
// ("[TB60Breite von [ ] cm.]"), and formatting is dropped.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace kalvora::gaebxml {

// A text complement as the XML names it, kept to write the bidder's answer back.
struct Complement {
  std::string markLbl;
  bool bidder = false;
  std::string id;
  std::string type;  // "Dec" or "Int" when the complement asks for a number
};

struct RichText {
  bool cp1252 = false;  // the text is written in Windows-1252, with stand-ins, not in UTF-8
  std::string text;     // lines separated by CR LF
  std::vector<Complement> complements;
  std::vector<std::string> images;  // names of the images and attachments left out
  bool lossy = false;               // a stand-in was used
  bool tooDeep = false;             // parts nested deeper than kMaxTextDepth were left out
  bool truncated = false;           // the text was cut at kMaxTextBytes
};

inline constexpr int kMaxTextDepth = 32;
inline constexpr std::size_t kMaxTextBytes = 1 << 20;

// The text of a formatted element (DetailTxt, OutlTxt, LblTx, Descrip, ...), appended to out.
void CollectText(pugi::xml_node element, RichText& out);

// A bidder's complement body that only shows where to write ("......", "___", "''"), or
// nothing at all; in UTF-8 or Windows-1252.
bool IsPlaceholder(std::string_view body);

}  // namespace kalvora::gaebxml
