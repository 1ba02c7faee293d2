// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Charset.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kalvora {

namespace {

// DOS code page 850 to Windows-1252, bytes 0x80 to 0xFF. Characters that 1252 lacks get a
// replacement instead of being dropped: box-drawing lines become "-", "|", "=" or "+",
// shades and blocks "#", anything else "?".
constexpr std::array<unsigned char, 128> kOemToAnsi = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6,
    0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1,
    0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB, 0x23, 0x23, 0x23, 0x7C, 0x2B, 0xC1, 0xC2, 0xC0, 0xA9,
    0x2B, 0x7C, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x3D, 0x2B, 0xA4, 0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x3F, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0x23, 0x23, 0xA6, 0xCC,
    0x23, 0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4, 0xAD, 0xB1,
    0x3F, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x3F, 0xA0,
};

// Windows-1252 to code page 850, bytes 0x80 to 0xFF. Characters that 850 lacks get their
// nearest plain form ("€" as "E", typographic quotes as '"', dashes as "-"), else "?".
constexpr std::array<unsigned char, 128> kAnsiToOem = {
    0x45, 0x3F, 0x2C, 0x9F, 0x22, 0x2E, 0x2B, 0x2B, 0x5E, 0x25, 0x53, 0x3C, 0x4F, 0x3F, 0x5A, 0x3F, 0x3F, 0x27, 0x27,
    0x22, 0x22, 0x2A, 0x2D, 0x2D, 0x7E, 0x54, 0x73, 0x3E, 0x6F, 0x3F, 0x7A, 0x59, 0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE,
    0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE, 0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7,
    0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8, 0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3,
    0xDE, 0xD6, 0xD7, 0xD8, 0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8,
    0xE1, 0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B, 0xD0, 0xA4,
    0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

// Unicode code points of Windows-1252 bytes 0x80 to 0x9F (the five unassigned bytes keep
// their own value, as Windows does).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

void OemToAnsi(std::string& text) {
  for (char& c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) c = static_cast<char>(kOemToAnsi[b - 0x80]);
  }
}

void AnsiToOem(std::string& text) {
  for (char& c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) c = static_cast<char>(kAnsiToOem[b - 0x80]);
  }
}

namespace {

void AppendCp1252AsUtf8(std::string& out, char ch) {
  auto b = static_cast<unsigned char>(ch);
  char32_t u = b < 0x80 ? b : (b < 0xA0 ? kCp1252High[b - 0x80] : b);
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) AppendCp1252AsUtf8(out, ch);
  return out;
}

std::string MessageToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = KeptCharacterLength(text, i)) {
      out.append(text.substr(i + 1, n - 1));
      i += n;
    } else {
      AppendCp1252AsUtf8(out, text[i++]);
    }
  }
  return out;
}

namespace {

// The code point of the UTF-8 sequence at utf8[i] and its length in bytes; valid is false for
// a byte that starts no complete sequence (its length is then 1) and for 4-byte sequences,
// whose code points lie beyond anything 1252 holds.
char32_t DecodeUtf8(std::string_view utf8, std::size_t i, std::size_t& len, bool& valid) {
  auto b = static_cast<unsigned char>(utf8[i]);
  len = 1;
  valid = true;
  auto continuation = [&](std::size_t k) {
    return i + k < utf8.size() && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
  };
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0 && continuation(1)) {
    len = 2;
    return ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
  }
  if ((b & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    len = 3;
    return ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
  }
  if ((b & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) len = 4;
  valid = false;
  return 0xFFFD;
}

// Stand-ins for characters that technical texts use and 1252 lacks.
const char* StandIn(char32_t u) {
  switch (u) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2212: return "-";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2260: return "<>";
    case 0x2248: return "~";
    case 0x2192: return "->";
    case 0x2190: return "<-";
    case 0x2300:
    case 0x2205: return "\xD8";
    case 0x03BC: return "\xB5";
    case 0x2009:
    case 0x202F:
    case 0x2007: return " ";
    case 0x200B:
    case 0xFEFF: return "";
    default: return "?";
  }
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len;
    bool valid;
    const char32_t u = DecodeUtf8(utf8, i, len, valid);
    i += len;
    const int c = Cp1252FromUnicode(u);
    out.push_back(c < 0 ? '?' : static_cast<char>(c));
  }
  return out;
}

int Cp1252FromUnicode(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] == u) return 0x80 + k;
  return -1;
}

bool Utf8ToCp1252Lossy(std::string_view utf8, std::string& out) {
  out.reserve(out.size() + utf8.size());
  bool exact = true;
  for (std::size_t i = 0; i < utf8.size();) {
    // Runs of ASCII, most of any text, go over as they are (found eight bytes at a time).
    std::size_t ascii = i;
    for (std::uint64_t word; ascii + 8 <= utf8.size(); ascii += 8) {
      std::memcpy(&word, utf8.data() + ascii, 8);
      if (word & 0x8080808080808080ull) break;
    }
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      out.append(utf8.data() + i, ascii - i);
      i = ascii;
      continue;
    }
    // Latin-1 letters (the umlauts) are the same bytes in 1252.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size() &&
        (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      if (code >= 0xA0) {
        out.push_back(static_cast<char>(code));
        i += 2;
        continue;
      }
    }
    std::size_t len;
    bool valid;
    const char32_t u = DecodeUtf8(utf8, i, len, valid);
    if (!valid && len == 1) {
      // A lone byte of a text that only claims to be UTF-8: most such files are 1252.
      out.push_back(utf8[i++]);
      continue;
    }
    i += len;
    if (const int c = Cp1252FromUnicode(u); c >= 0) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    exact = false;
    out += StandIn(u);
  }
  return exact;
}

std::string PathForMessage(std::string_view path) {
  std::string text;
  text.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    std::size_t len;
    bool valid;
    const char32_t u = DecodeUtf8(path, i, len, valid);
    // A four-byte character (DecodeUtf8 gives no value for it) is kept as it stands too.
    const bool whole = valid || (len == 4 && static_cast<unsigned char>(path[i]) <= 0xF4);
    if (whole && u >= 0x80 && (!valid || Cp1252FromUnicode(u) < 0)) {
      text.push_back(kKeptMark);
      text.append(path.substr(i, len));
    } else if (whole && u >= 0x80) {
      text.push_back(static_cast<char>(Cp1252FromUnicode(u)));
    } else {
      // ASCII, and a byte that starts no UTF-8 character: taken as the 1252 character it is.
      text.push_back(path[i]);
      len = 1;
    }
    i += len;
  }
  return text;
}

std::size_t KeptCharacterLength(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != kKeptMark) return 0;
  std::size_t len;
  bool valid;
  const char32_t u = DecodeUtf8(text, i + 1, len, valid);
  if (len == 4 && static_cast<unsigned char>(text[i + 1]) <= 0xF4) return 5;
  return valid && len > 1 && Cp1252FromUnicode(u) < 0 ? len + 1 : 0;
}

}  // namespace kalvora
