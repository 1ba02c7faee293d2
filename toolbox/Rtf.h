// SPDX-License-Identifier: GPL-3.0-or-later
// Plain text from the RTF form of a GAEB long text (Langtext, Kurztext and the other values
// of the long-text kind). The reader knows only what a long text needs: groups, control
// words, "\'hh" and "\bin" escapes, paragraph and tab marks, quotes and bookmarks; all
// formatting and every other destination is dropped. Texts are 8-bit Windows-1252 in
// memory, so "\'e4" becomes the single byte 0xE4.
#pragma once

#include <string>
#include <string_view>

namespace kalvora {

// Result codes of RtfToText. The numbers are part of the interface (callers and logs use
// them), which is why the gaps stay.
enum RtfResult : int {
  kRtfOk = 0,
  kRtfUnmatchedClose = 1,     // a "}" without an open group
  kRtfGroupOpen = 3,          // groups still open at the end of the text
  kRtfBadHex = 4,             // a character other than a hexadecimal digit after "\'"
  kRtfEndAfterBackslash = 7,  // a "\" as the very last character
};

// True when text is to be read as RTF: longer than 4 characters and "{\rtf1", ignoring
// case, starts at offset 0, 1 or 2. A text that ends inside that prefix also counts.
bool IsRtf(std::string_view text);

// Converts rtf to plain text. On kRtfOk out is replaced by the text; on any other result
// out is left exactly as it was, so a caller can keep its previous conversion. With crlf
// set, every line feed written is preceded by a carriage return. Runs in linear time and
// constant stack depth whatever the nesting of the input.
int RtfToText(std::string_view rtf, std::string& out, bool crlf = false);

}  // namespace kalvora
