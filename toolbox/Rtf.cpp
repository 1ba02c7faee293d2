// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Rtf.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora {

bool IsRtf(std::string_view text) {
  // Values often arrive with a line break or a blank before the group, hence offsets 1, 2.
  constexpr std::string_view kPrefix = "{\\rtf1";
  if (text.size() <= 4) return false;
  for (std::size_t at = 0; at <= 2 && at < text.size(); ++at) {
    std::string_view rest = text.substr(at, kPrefix.size());
    if (EqualsNoCase(rest, kPrefix.substr(0, rest.size()))) return true;
  }
  return false;
}

namespace {

// What a control word or control symbol does to the reader.
enum class Act : unsigned char {
  Format,         // changes formatting only: nothing to do for plain text
  Destination,    // the rest of the group is not text (font table, header, picture, ...)
  BookmarkStart,  // "[" then the bookmark's name up to the first "F"
  BookmarkEnd,    // "]" and the rest of the group is dropped
  LineFeed,
  Tab,
  Quote,         // typographic double quotes become '"'
  Literal,       // an escaped "{", "}" or "\" stands for itself
  Bin,           // the parameter counts raw bytes that follow
  Hex,           // "\'hh": one byte in two hexadecimal digits
  SkipUnlisted,  // an unknown word right after this drops its whole group
  Unicode,       // "\uN": a character by its Unicode number, then its stand-ins to skip
  UnicodeSkip,   // "\ucN": how many stand-in characters follow each "\uN"
};

constexpr int kAnyParam = INT_MIN;

struct Keyword {
  std::string_view name;
  Act act;
  int param = kAnyParam;  // when set, the word counts only with exactly this parameter
};

constexpr bool NameLess(const Keyword& a, const Keyword& b) { return a.name < b.name; }

// Everything a long text may carry that matters for its plain text; kept in groups for
// reading and sorted once at compile time for the binary search.
constexpr auto kKeywords = [] {
  std::array<Keyword, 83> table = {{
      // Formatting only.
      {"b", Act::Format},
      {"u", Act::Unicode},
      {"i", Act::Format},
      {"li", Act::Format},
      {"ri", Act::Format},
      {"fi", Act::Format},
      {"cols", Act::Format},
      {"sbknone", Act::Format},
      {"sbkcol", Act::Format},
      {"sbkeven", Act::Format},
      {"sbkodd", Act::Format},
      {"sbkpage", Act::Format},
      {"pgnx", Act::Format},
      {"pgny", Act::Format},
      {"pgndec", Act::Format},
      {"pgnucrm", Act::Format},
      {"pgnlcrm", Act::Format},
      {"pgnucltr", Act::Format},
      {"pgnlcltr", Act::Format},
      {"qc", Act::Format},
      {"ql", Act::Format},
      {"qr", Act::Format},
      {"qj", Act::Format},
      {"paperw", Act::Format},
      {"paperh", Act::Format},
      {"margl", Act::Format},
      {"margr", Act::Format},
      {"margt", Act::Format},
      {"margb", Act::Format},
      {"pgnstart", Act::Format},
      {"facingp", Act::Format},
      {"landscape", Act::Format},
      // Bookmarks.
      {"bkmkstart", Act::BookmarkStart},
      {"bkmkend", Act::BookmarkEnd},
      // Characters.
      {"par", Act::LineFeed},
      {"line", Act::LineFeed},
      {"\n", Act::LineFeed},
      {"\r", Act::LineFeed},
      {"tab", Act::Tab},
      {"ldblquote", Act::Quote},
      {"rdblquote", Act::Quote},
      {"{", Act::Literal},
      {"}", Act::Literal},
      {"\\", Act::Literal},
      // Escapes and the unknown-destination marker.
      {"bin", Act::Bin},
      {"'", Act::Hex},
      {"*", Act::SkipUnlisted},
      {"uc", Act::UnicodeSkip},
      {"fldinst", Act::SkipUnlisted},
      // Destinations dropped whole. "\private1" is a letters-only word with parameter 1.
      {"author", Act::Destination},
      {"buptim", Act::Destination},
      {"colortbl", Act::Destination},
      {"comment", Act::Destination},
      {"creatim", Act::Destination},
      {"doccomm", Act::Destination},
      {"fonttbl", Act::Destination},
      {"footer", Act::Destination},
      {"footerf", Act::Destination},
      {"footerl", Act::Destination},
      {"footerr", Act::Destination},
      {"footnote", Act::Destination},
      {"ftncn", Act::Destination},
      {"ftnsep", Act::Destination},
      {"ftnsepc", Act::Destination},
      {"header", Act::Destination},
      {"headerf", Act::Destination},
      {"headerl", Act::Destination},
      {"headerr", Act::Destination},
      {"info", Act::Destination},
      {"keywords", Act::Destination},
      {"operator", Act::Destination},
      {"pict", Act::Destination},
      {"printim", Act::Destination},
      {"private", Act::Destination, 1},
      {"revtim", Act::Destination},
      {"rxe", Act::Destination},
      {"stylesheet", Act::Destination},
      {"subject", Act::Destination},
      {"tc", Act::Destination},
      {"title", Act::Destination},
      {"txe", Act::Destination},
      {"xe", Act::Destination},
  }};
  std::sort(table.begin(), table.end(), NameLess);
  return table;
}();

static_assert(std::adjacent_find(kKeywords.begin(), kKeywords.end(),
                                 [](const Keyword& a, const Keyword& b) { return a.name == b.name; }) ==
                  kKeywords.end(),
              "each word is listed once");

const Keyword* FindKeyword(std::string_view name, bool hasParam, long long param) {
  const Keyword* it = std::lower_bound(kKeywords.begin(), kKeywords.end(), Keyword{name, Act::Format}, NameLess);
  if (it == kKeywords.end() || it->name != name) return nullptr;
  if (it->param != kAnyParam && (!hasParam || param != it->param)) return nullptr;
  return it;
}

inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Mode : unsigned char { Normal, Hex, Raw };
enum class Dest : unsigned char { Normal, Skip, Bookmark };

// The part of the reader that a group saves on "{" and gets back on "}". A new group starts
// with a copy of its parent's state.
struct GroupState {
  Mode mode = Mode::Normal;
  unsigned char nibbles = 0;  // hexadecimal digits read so far in Mode::Hex
  unsigned char hexByte = 0;
  Dest dest = Dest::Normal;
  bool skipUnlisted = false;
  unsigned char standIns = 1;  // characters after "\uN" that stand in for it ("\ucN")
};

// Parameters beyond this are clamped: no count in a long text comes close, and clamping
// keeps a hostile run of digits from overflowing.
constexpr long long kParamLimit = 1'000'000'000;

class Converter {
 public:
  Converter(std::string_view rtf, bool crlf) : in_(rtf), crlf_(crlf) {}

  int Run() {
    const std::size_t n = in_.size();
    while (pos_ < n) {
      if (st_.mode == Mode::Raw) {
        TakeRaw();
        continue;
      }
      const char c = in_[pos_++];
      switch (c) {
        case '\r':
        case '\n': break;
        case '{':
          // The heap-allocated stack keeps hostile nesting from touching the call stack.
          stack_.push_back(st_);
          skipLeft_ = 0;
          break;
        case '}':
          if (stack_.empty()) return kRtfUnmatchedClose;
          st_ = stack_.back();
          stack_.pop_back();
          skipLeft_ = 0;
          break;
        case '\\':
          if (pos_ == n) return kRtfEndAfterBackslash;
          ReadControl();
          break;
        default:
          if (st_.mode == Mode::Hex) {
            const int v = HexValue(c);
            if (v < 0) return kRtfBadHex;
            st_.hexByte = static_cast<unsigned char>((st_.hexByte << 4) | v);
            if (++st_.nibbles == 2) {
              st_.mode = Mode::Normal;
              EmitUnlessStandIn(static_cast<char>(st_.hexByte));
            }
          } else {
            EmitUnlessStandIn(c);
          }
          break;
      }
    }
    if (!stack_.empty()) return kRtfGroupOpen;
    return kRtfOk;
  }

  std::string& Text() { return text_; }

 private:
  // Raw bytes after "\binN"; a count beyond the end simply stops at the end.
  void TakeRaw() {
    const std::size_t take = std::min(rawLeft_, in_.size() - pos_);
    if (st_.dest == Dest::Skip) {
      pos_ += take;  // the usual case: picture data inside a dropped group
    } else {
      for (std::size_t k = 0; k < take; ++k) Emit(in_[pos_ + k]);
      pos_ += take;
    }
    rawLeft_ -= take;
    if (rawLeft_ == 0) st_.mode = Mode::Normal;
  }

  // At pos_ stands the character after a "\" (the caller has made sure there is one).
  void ReadControl() {
    const std::size_t n = in_.size();
    if (!IsLetter(in_[pos_])) {
      if (in_[pos_] != '\'') skipLeft_ = 0;
      Apply(in_.substr(pos_++, 1), false, 0);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < n && IsLetter(in_[pos_])) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false;
    long long param = 0;
    const bool negative = pos_ + 1 < n && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
    if (negative) ++pos_;
    while (pos_ < n && IsDigit(in_[pos_])) {
      hasParam = true;
      param = std::min(kParamLimit, param * 10 + (in_[pos_] - '0'));
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < n && in_[pos_] == ' ') ++pos_;
    // Stand-ins of a "\uN" are plain characters or "\'hh"; any other word ends them.
    skipLeft_ = 0;
    Apply(word, hasParam, param);
  }

  void Apply(std::string_view word, bool hasParam, long long param) {
    const Keyword* k = FindKeyword(word, hasParam, param);
    const bool skipUnlisted = st_.skipUnlisted;
    st_.skipUnlisted = false;
    if (!k) {
      // An unknown word after "\*" opens a destination this reader cannot show.
      if (skipUnlisted) st_.dest = Dest::Skip;
      return;
    }
    switch (k->act) {
      case Act::Format: return;
      case Act::Destination: st_.dest = Dest::Skip; return;
      case Act::Bin:
        // Honoured even while skipping: the raw bytes may hold braces that must not count.
        if (hasParam && param > 0) {
          st_.mode = Mode::Raw;
          rawLeft_ = static_cast<std::size_t>(param);
        }
        return;
      case Act::UnicodeSkip:
        st_.standIns = static_cast<unsigned char>(hasParam && param >= 0 && param <= 255 ? param : 1);
        return;
      default: break;
    }
    if (st_.dest == Dest::Skip) return;
    switch (k->act) {
      case Act::BookmarkStart:
        Emit('[');
        st_.dest = Dest::Bookmark;
        break;
      case Act::BookmarkEnd:
        Emit(']');
        st_.dest = Dest::Skip;
        break;
      case Act::LineFeed: Emit('\n'); break;
      case Act::Tab: Emit('\t'); break;
      case Act::Quote: Emit('"'); break;
      case Act::Literal: Emit(word[0]); break;
      case Act::Hex:
        st_.mode = Mode::Hex;
        st_.nibbles = 0;
        st_.hexByte = 0;
        break;
      case Act::SkipUnlisted: st_.skipUnlisted = true; break;
      case Act::Unicode:
        // Without a number the word is underlining. A character that Windows-1252 has
        // replaces its stand-ins; for any other one the stand-ins are the text.
        if (hasParam) {
          const int byte = Cp1252FromUnicode(static_cast<char32_t>(param < 0 ? param + 65536 : param));
          if (byte >= 0) {
            Emit(static_cast<char>(byte));
            skipLeft_ = st_.standIns;
          }
        }
        break;
      case Act::Format:
      case Act::Destination:
      case Act::Bin:
      case Act::UnicodeSkip: break;
    }
  }

  void EmitUnlessStandIn(char c) {
    if (skipLeft_ > 0) {
      --skipLeft_;
      return;
    }
    Emit(c);
  }

  void Emit(char c) {
    switch (st_.dest) {
      case Dest::Skip: return;
      case Dest::Bookmark:
        if (c == 'F') {
          st_.dest = Dest::Skip;
          return;
        }
        break;
      case Dest::Normal: break;
    }
    if (c == '\n' && crlf_) text_.push_back('\r');
    text_.push_back(c);
  }

  std::string_view in_;
  bool crlf_;
  std::size_t pos_ = 0;
  std::size_t rawLeft_ = 0;
  int skipLeft_ = 0;  // stand-in characters of the last "\uN" still to drop
  GroupState st_;
  std::vector<GroupState> stack_;
  std::string text_;
};

}  // namespace

int RtfToText(std::string_view rtf, std::string& out, bool crlf) {
  Converter converter(rtf, crlf);
  const int result = converter.Run();
  if (result == kRtfOk) out = std::move(converter.Text());
  return result;
}

}  // namespace kalvora
