// Character sets: texts are Windows-1252 in memory; GAEB 90 files and OEM-declared GAEB
// 2000 files use the DOS code page 850 (where "§" is 0xF5). Own tables, no platform call.
#pragma once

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

}  // namespace kalvora
