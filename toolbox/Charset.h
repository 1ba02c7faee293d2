// SPDX-License-Identifier: GPL-3.0-or-later
// Character sets: texts are Windows-1252 in memory; GAEB 90 files and OEM-declared GAEB
// 2000 files use the DOS code page 850 (where "§" is 0xF5). Own tables, no platform call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvora {

// In place, code page 850 to Windows-1252 and back. Characters without a counterpart get a
// documented replacement, never dropped.
void OemToAnsi(std::string& text);
void AnsiToOem(std::string& text);

// Windows-1252 to UTF-8 (for output) and UTF-8 to Windows-1252 (for the program's own
// UTF-8 literals; characters outside 1252 become "?").
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view utf8);
// The Windows-1252 byte of a Unicode character, or -1 when 1252 has none.
int Cp1252FromUnicode(char32_t u);
// UTF-8 text from outside (GAEB DA XML) appended to out as Windows-1252. A character 1252 lacks gets
// a stand-in: "-" for the other hyphens and the minus sign, "<=", ">=", "<>", "~", "->" and
// "<-" for those signs, "Ø" for the diameter and empty-set signs, "µ" for the Greek mu,
// a blank for the narrow spaces, nothing for zero-width characters, "?" for all others. A
// byte that starts no UTF-8 sequence is taken as the 1252 character it is. False when any
// stand-in was used, that is when the 1252 text does not say all the original said.
bool Utf8ToCp1252Lossy(std::string_view utf8, std::string& out);
// A file name (the file system's bytes, UTF-8) as a Windows-1252 message quotes it: the
// characters 1252 holds as their 1252 bytes, each other one kept as its UTF-8 bytes behind
// kKeptMark (a byte 1252 leaves undefined), so that the message shows the name unchanged.
std::string PathForMessage(std::string_view path);
inline constexpr char kKeptMark = '\x81';
// The length of the character PathForMessage kept at text[i], with its mark; 0 when none
// begins there.
std::size_t KeptCharacterLength(std::string_view text, std::size_t i);
// A message (Windows-1252 with the characters PathForMessage kept) as UTF-8, for display.
std::string MessageToUtf8(std::string_view text);

}  // namespace kalvora
