// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA 2000 reader: a character tokenizer over the file held in memory, and a parser
// with one level per object block. Every fault becomes a positioned message and reading
// goes on with the rest of the file.
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"
#include "toolbox/InputFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"

namespace kalvora {

namespace {

// Blocks nested deeper than this are reported and skipped: no real tender comes close, and
// a hostile file must not drive the recursive parse (or the tree walks) into the stack.
constexpr int kMaxDepth = 100;
// Element lines carry at most this many arguments after the name; longer lines are refused.
constexpr std::size_t kMaxArguments = 18;

// Characters that end a run of ordinary value characters.
constexpr auto kValueStop = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'#', '[', ']', '\t', '\r', '\n'}) t[c] = true;
  return t;
}();

// A position at or after pos where a run of ordinary value characters may end (the first
// character of kValueStop), or end. It may stop early at a few ordinary characters too
// (control characters, "Y", "_"), which the caller then takes one by one. Long texts are most
// of a file: sixteen characters a step is what keeps reading near the speed of the disk.
[[gnu::always_inline]] inline std::size_t EndOfRun(const char* data, std::size_t pos, std::size_t end) {
#if defined(__SSE2__)
  const __m128i hash = _mm_set1_epi8('#');
  const __m128i control = _mm_set1_epi8('\r');                         // tab, LF and CR are at most 13
  const __m128i bracketMask = _mm_set1_epi8(static_cast<char>(0xF9));  // "[" and "]" lose bits 1 and 2
  const __m128i bracket = _mm_set1_epi8(0x59);
  for (; pos + 16 <= end; pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, hash), _mm_cmpeq_epi8(_mm_min_epu8(v, control), v)),
                                     _mm_cmpeq_epi8(_mm_and_si128(v, bracketMask), bracket));
    if (const int mask = _mm_movemask_epi8(hit)) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (pos < end && !kValueStop[static_cast<unsigned char>(data[pos])]) ++pos;
  return pos;
}

enum Mode { kFirst = 0, kBeginName = 1, kEndName = 2, kValue = 3, kClosing = 4 };

bool LooksLikeGaeb90(std::string_view data) {
  std::size_t limit = data.size() < 255 ? data.size() : 255;
  std::size_t lf = data.substr(0, limit).find('\n');
  std::size_t len = lf == std::string_view::npos ? limit : lf + 1;
  std::string_view line = data.substr(0, len);
  if (line.size() >= 2 && line[0] == 'T' && line[1] == '0') return true;
  return (len == 81 || len == 82) && line.size() >= 2 && line[0] == '0' && line[1] == '0';
}

// A NUL byte ends the input like the end of the file.
std::size_t InputSize(std::string_view data) {
  const void* nul = std::memchr(data.data(), '\0', data.size());
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data.data()) : data.size();
}

// The reader takes its input either from a buffer that holds all of it, or from a file
// through a window of kWindow bytes that moves on as it is read: a big file then costs no
// memory of its own size, and no time to fault that memory in.
constexpr std::size_t kWindow = 256 * 1024;

class Reader {
 public:
  Reader(GaebTree& tree, const ReadSettings& settings, std::string_view data, std::string path)
      : tree_(tree),
        settings_(settings),
        data_(data.data()),
        size_(InputSize(data)),
        filled_(data.size()),
        total_(size_),
        atEnd_(true),
        nul_(size_ < filled_),
        path_(std::move(path)) {}
  Reader(GaebTree& tree, const ReadSettings& settings, InputFile& file, std::string path)
      : tree_(tree), settings_(settings), total_(file.Size()), file_(&file), path_(std::move(path)) {
    Fill(kGaeb90Line);
  }

  void ParseFile();
  // The first bytes of the input, before anything was parsed, as the GAEB 90 test needs them.
  std::string_view Head() const { return {data_, filled_ < kGaeb90Line ? filled_ : kGaeb90Line}; }
  // True when reading ran into a NUL byte with more of the file behind it. NUL bytes,
  // blanks and line ends that merely pad a file out lose nothing, and neither does what
  // stands behind a "#end" at file level, which ends the reading anyway.
  bool StoppedAtNul();
  // True when the file could not be read to its end (an error of the system), or grew beyond
  // the size limit while it was read.
  bool ReadFailed() const { return readFailed_; }
  bool TooLarge() const { return tooLarge_; }
  // True when the tree's memory ran out (the read ended there).
  bool RanOutOfMemory() const { return outOfMemory_; }
  // True when the input ended before a top-level block was closed: the file was cut short.
  bool EndedInsideBlock() const { return openAtEnd_; }
  // Where the reading stands (0-based).
  int Line() const { return line_; }
  int Column() const { return column_; }
  const ReadCounts& Counts() const { return counts_; }
  ProgressSink* Progress() const { return settings_.progress; }
  // The hook of the read: the caller's, or one of the 1999 edition the tree's options ask
  // for, made for this read.
  void TakeHook() {
    if (settings_.hook) {
      hook_ = settings_.hook;
    } else if (tree_.Options().version1999) {
      ownHook_ = CreateVersion1999Hook();
      hook_ = ownHook_.get();
    }
  }

 private:
  static constexpr std::size_t kGaeb90Line = 255;

  // Makes at least need characters from the position on readable when the input has them;
  // false when it has fewer. The window keeps the character before the position.
  bool Fill(std::size_t need) { return size_ - pos_ >= need || Refill(need); }
  bool Refill(std::size_t need);
  // True while there is a character at the position.
  bool More() { return pos_ < size_ || Refill(1); }
  // A carriage return not followed by a line feed ends a line by itself (files from old
  // Macs); in CR LF the line feed ends it. Asked about the character just taken.
  bool LoneCrBehind() {
    if (data_[pos_ - 1] != '\r') return false;
    return !(More() && data_[pos_] == '\n');
  }
  bool ReadToken(int mode, std::string& token, std::string& comment);
  static constexpr std::size_t kPlainNameLook = 64;
  bool ReadPlainName(int mode, std::string& token);
  void SkipIndentation();
  void TakeLineBreaks(std::string& token);
  void SkipLine();
  // Reads the rest of the line (at most a few characters are kept) and the line end.
  std::string RestOfLine();
  void DropSameLineComment();
  void SkipBlock();
  GaebNode* ParseObject(GaebNode* enclosing, const std::string& name, int depth);
  // Reads the name of a "#begin" line and the block it opens (child is null when nothing was
  // built); false when the input ended before the name.
  bool ReadBlock(GaebNode* enclosing, int depth, const std::string& comment, std::string& name, GaebNode*& child);
  // Reads an element line whose first token is already read; false when the input ended.
  bool ReadElementLine(GaebNode* object, const std::string& token);
  bool ElementStep(GaebNode& object, const std::string& token, std::string& value, const std::string& closing, int line,
                   int column);
  void BuildArguments(bool several, std::string& value);
  void Raise(GaebNode* node, int severity, MessageCode code, MessageSlot text, std::string_view a1 = {},
             std::string_view a2 = {}, std::string_view a3 = {});
  void AttachFailed(GaebNode& parent, const std::string& cleanName);
  void ShowProgress();
  // Converts a value read in place, following the character set the file declares.
  void ConvertCharset(std::string& text);

  GaebTree& tree_;
  const ReadSettings settings_;
  ReaderHook* hook_ = nullptr;
  std::unique_ptr<ReaderHook> ownHook_;
  // Where the reading stands (0-based), and the column of values while a block aligns them
  // ("#begin" and "[" in one column), -1 otherwise.
  int line_ = 0;
  int column_ = 0;
  int valueColumn_ = -1;
  ReadCounts counts_;
  // The character set: decided once a header declares one; until then every value asks.
  enum class Converter { kNone, kAnsiToOem, kOemToAnsi };
  bool charsetDecided_ = false;
  Converter converter_ = Converter::kNone;
  const char* data_ = nullptr;  // the window
  std::size_t size_ = 0;        // readable characters in the window: up to a NUL byte
  std::size_t filled_ = 0;      // characters in the window, those behind a NUL byte too
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;   // input offset of data_[0]
  std::uint64_t total_ = 0;  // the input's size as known at the start, for progress
  InputFile* file_ = nullptr;
  std::vector<char> window_;
  bool atEnd_ = false;  // nothing more comes: the end of the file, a NUL byte, an error
  bool nul_ = false;    // a NUL byte stands at size_
  bool readFailed_ = false;
  bool tooLarge_ = false;
  bool outOfMemory_ = false;
  std::size_t memoryFailures_ = tree_.MemoryFailures();
  // True when the tree had no memory for a node or value: the input then ends here, as if
  // the file did, so that every open block is closed and what was read stays in the tree.
  bool OutOfMemory() {
    if (!outOfMemory_ && tree_.MemoryFailures() != memoryFailures_) {
      outOfMemory_ = atEnd_ = true;
      size_ = filled_ = pos_;
    }
    return outOfMemory_;
  }
  bool endedAtFileEnd_ = false;  // a "#end" at file level ended the reading
  bool openAtEnd_ = false;       // the input ended inside a top-level block
  std::string path_;
  GaebNode* current_ = nullptr;  // the object being read, messages are filed against it
  // The arguments of the element line being read: the first argCount_ of args_. The strings
  // are kept from line to line, so their buffers are reused instead of allocated anew.
  std::string& NewArgument() {
    if (argCount_ == args_.size()) args_.emplace_back();
    std::string& arg = args_[argCount_++];
    arg.clear();
    return arg;
  }
  std::vector<std::string> args_;
  std::size_t argCount_ = 0;
  // The element names met last, by their tokens as read: most lines of a file repeat a few
  // names, and comparing a token with the one before costs less than cleaning and looking it
  // up again.
  struct KnownName {
    std::string token;
    std::string clean;
    int folded = -1;
  };
  std::array<KnownName, 32> knownNames_;
  // Puts the cleaned name of an element token into name; its CatalogueFoldedIndex.
  int ElementName(const std::string& token, std::string& name) {
    const std::size_t slot = token.size() < 2 ? 0 : (token.size() * 7 + static_cast<unsigned char>(token[1])) & 31;
    KnownName& known = knownNames_[slot];
    if (known.token != token) {
      known.token = token;
      CleanNameInto(token, known.clean);
      known.folded = catalogue::CatalogueFoldedIndex(known.clean);
    }
    name.assign(known.clean);
    return known.folded;
  }
  bool valueMoved_ = false;  // the last BuildArguments moved the value into args_[1]
  std::string scratch_;
};

void Reader::Raise(GaebNode* node, int severity, MessageCode code, MessageSlot text, std::string_view a1,
                   std::string_view a2, std::string_view a3) {
  RaiseFormatted(&tree_, node, severity, code, line_, column_, node ? node->Name() : "", tree_.GetMessageText(text), a1,
                 a2, a3);
}

bool Reader::Refill(std::size_t need) {
  if (atEnd_ || !file_) return size_ - pos_ >= need;
  const std::size_t keep = pos_ > 0 ? pos_ - 1 : 0;
  if (keep > 0) {
    std::memmove(window_.data(), window_.data() + keep, filled_ - keep);
    base_ += keep;
    pos_ -= keep;
    filled_ -= keep;
  }
  // The window grows only for a look-ahead longer than itself (a long indentation).
  if (window_.size() < pos_ + need + kWindow) window_.resize(pos_ + need + kWindow);
  data_ = window_.data();
  while (filled_ - pos_ < need + kGaeb90Line && filled_ < window_.size()) {
    const long n = file_->Read(window_.data() + filled_, window_.size() - filled_);
    if (n <= 0) {
      readFailed_ = n < 0;
      atEnd_ = true;
      break;
    }
    std::size_t got = static_cast<std::size_t>(n);
    if (base_ + filled_ + got > kMaxInputFileSize) {
      // The file grew beyond the limit while it was read.
      tooLarge_ = atEnd_ = true;
      got = static_cast<std::size_t>(kMaxInputFileSize - base_ - filled_);
    }
    const void* nul = std::memchr(window_.data() + filled_, '\0', got);
    filled_ += got;
    if (nul) {
      size_ = static_cast<std::size_t>(static_cast<const char*>(nul) - window_.data());
      nul_ = atEnd_ = true;
      return size_ - pos_ >= need;
    }
    if (atEnd_) break;
  }
  size_ = filled_;
  return size_ - pos_ >= need;
}

void Reader::ConvertCharset(std::string& text) {
  if (!charsetDecided_) {
    // Until a header declares its character set this runs for every value read.
    static const KindId kInfo = catalogue::NamedKind("GAEB", "GAEBInfo");
    static const MemberId kCharset = catalogue::NamedMember("GAEBInfo", "Zeichensatz");
    converter_ = Converter::kNone;
    GaebObject* info = tree_.Slot(kInfo);
    const std::string_view declared = info ? info->MemberText(kCharset) : std::string_view();
    if (!declared.empty()) {
      bool ansi = EqualsNoCase(declared, "ANSI");
      bool oem = EqualsNoCase(declared, "OEM");
      bool unicode = EqualsNoCase(declared, "UNICODE");
      charsetDecided_ = true;
      if (settings_.toOem && ansi) converter_ = Converter::kAnsiToOem;
      if (settings_.toOem && unicode) converter_ = Converter::kNone;
      if (settings_.toAnsi && oem) converter_ = Converter::kOemToAnsi;
      if (settings_.toAnsi && unicode) converter_ = Converter::kNone;
      if (settings_.keepCharacters && (ansi || oem)) converter_ = Converter::kNone;
      // The tree now holds the other code page, and a file written from it must say so:
      // else the next read would convert its characters a second time.
      if (converter_ == Converter::kOemToAnsi) info->Member(kCharset)->SetText("ANSI");
      if (converter_ == Converter::kAnsiToOem) info->Member(kCharset)->SetText("OEM");
    }
  }
  switch (converter_) {
    case Converter::kNone: break;
    case Converter::kAnsiToOem: AnsiToOem(text); break;
    case Converter::kOemToAnsi: OemToAnsi(text); break;
  }
}

void Reader::ShowProgress() {
  if (ProgressSink* sink = settings_.progress) {
    std::uint64_t end = nul_ ? base_ + size_ : total_;
    if (end == 0) end = 1;
    std::uint64_t percent = (base_ + pos_) * 100 / end;
    sink->SetPosition(static_cast<int>(percent > 100 ? 100 : percent));
  }
}

bool Reader::ReadToken(int mode, std::string& token, std::string& comment) {
  token.clear();
  comment.clear();
  bool bracket = false;
  int& column = column_;
  int& line = line_;
  if (mode != kValue && ReadPlainName(mode, token)) return true;
  while (More()) {
    // Ordinary characters are taken in one run wherever each of them would only be appended:
    // in a value outside the indentation of a continuation line, and in a token begun.
    if (mode == kValue ? valueColumn_ == -1 || column + 1 >= valueColumn_ : !token.empty()) {
      std::size_t start = pos_;
      pos_ = EndOfRun(data_, pos_, size_);
      if (pos_ > start) {
        token.append(data_ + start, pos_ - start);
        column += static_cast<int>(pos_ - start);
        if (mode == kValue) {
          TakeLineBreaks(token);
          // A value begun ends in front of "[end]", as the "[" below would find (unless the
          // "[" stands in the indentation of a continuation line, which drops it).
          if ((valueColumn_ == -1 || column + 1 >= valueColumn_) && Fill(5) && data_[pos_] == '[' &&
              std::memcmp(data_ + pos_ + 1, "end]", 4) == 0)
            return true;
        }
        continue;
      }
    } else if (mode != kValue) {
      // Blanks and backspaces in front of a token are skipped.
      while (More() && (data_[pos_] == ' ' || data_[pos_] == '\b')) {
        ++pos_;
        ++column;
      }
      if (!More()) break;
    }
    char c = data_[pos_++];
    ++column;
    if (c == '\t') {
      column += 7;
      Raise(current_, kWarning, kCodeTab, kMsgTabs);
    }
    if (mode == kValue && valueColumn_ != -1 && column < valueColumn_) {
      // Indentation of a continuation line: dropped, but its line break stays.
      if (c == '\r' || c == '\n') {
        column = 0;
        token.push_back(c);
        if (c == '\n' || LoneCrBehind()) {
          RaiseFormatted(&tree_, current_, kWarning, kCodeLineTooShort, line, 0, current_ ? current_->Name() : "",
                         tree_.GetMessageText(kMsgLineTooShort));
          ++line;
        }
      }
      continue;
    }
    switch (c) {
      case '#':
        if (More() && data_[pos_] == '#') {
          ++pos_;
          while (More()) {
            char d = data_[pos_++];
            comment.push_back(d);
            if (d == '\n' || LoneCrBehind()) ++line;
            if (d == '\r' || d == '\n') {
              column = 0;
              break;
            }
          }
        } else {
          token.push_back('#');
        }
        break;
      case ' ':
      case '\t':
      case '\b':
        if (mode == kValue || !token.empty()) token.push_back(c);
        break;
      case '\n':
      case '\r':
        if (c == '\n' || LoneCrBehind()) {
          ++line;
          column = 0;
          if (mode == kValue) {
            token.push_back(c);
            SkipIndentation();
            break;
          }
        }
        if (mode == kValue)
          token.push_back(c);
        else if (!token.empty())
          return true;
        break;
      case '[':
        if (!token.empty()) {
          if (mode == kValue) {
            if (Fill(4) && std::memcmp(data_ + pos_, "end]", 4) == 0) {
              --column;
              --pos_;
              return true;
            }
            token.push_back('[');
          } else {
            --column;
            --pos_;
            return true;
          }
        } else {
          bracket = true;
          token.push_back('[');
          if (mode == kFirst || mode == kValue || mode == kClosing) valueColumn_ = valueColumn_ == -1 ? column : -1;
        }
        break;
      case ']':
        token.push_back(']');
        if (bracket) {
          if (mode == kFirst || mode == kBeginName || mode == kEndName) return true;
          if (EqualsNoCase(token, "[end]")) {
            valueColumn_ = -1;
            return true;
          }
        }
        break;
      default: token.push_back(c);
    }
  }
  return false;
}

// The indentation of a continuation line, left of the value column, is dropped at once; a
// line break, a tab or the end of the input in it is left to ReadToken, which reports it.
// A name in brackets behind blanks and line ends, the shape of nearly every token outside
// values, taken at once: lines and columns are counted, and the value column set, as the
// character loop would do it; anything else before the name, and a name with a character of
// kValueStop in it, is left to that loop.
bool Reader::ReadPlainName(int mode, std::string& token) {
  if (!Fill(kPlainNameLook)) return false;
  std::size_t p = pos_;
  int line = line_, column = column_;
  while (true) {
    if (p + 1 >= size_) return false;
    const char c = data_[p];
    if (c == ' ' || c == '\b') {
      ++column;
    } else if (c == '\n' || (c == '\r' && data_[p + 1] != '\n')) {
      ++line;
      column = 0;
    } else if (c == '\r') {
      ++column;
    } else {
      break;
    }
    ++p;
  }
  if (data_[p] != '[') return false;
  std::size_t q = p + 1;
  while (q < size_ && !kValueStop[static_cast<unsigned char>(data_[q])]) ++q;
  if (q >= size_ || data_[q] != ']') return false;
  // A closing token other than "[end]" does not end at its "]".
  const bool closing = mode == kClosing;
  if (closing && !EqualsNoCase(std::string_view(data_ + p, q + 1 - p), "[end]")) return false;
  const int bracketColumn = column + 1;
  if (mode == kFirst) valueColumn_ = valueColumn_ == -1 ? bracketColumn : -1;
  if (closing) valueColumn_ = -1;
  token.assign(data_ + p, q + 1 - p);
  line_ = line;
  column_ = bracketColumn + static_cast<int>(q - p);
  pos_ = q + 1;
  return true;
}

void Reader::SkipIndentation() {
  int& column = column_;
  // Mostly blanks only: compared eight at a time.
  const std::size_t indent = valueColumn_ > 1 ? static_cast<std::size_t>(valueColumn_ - 1) : 0;
  if (indent <= kWindow && Fill(indent)) {
    std::size_t i = 0;
    for (; i + 8 <= indent; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, data_ + pos_ + i, 8);
      if (w != 0x2020202020202020ull) break;
    }
    while (i < indent && data_[pos_ + i] == ' ') ++i;
    if (i == indent) {
      pos_ += indent;
      column += static_cast<int>(indent);
      return;
    }
  }
  while (column + 1 < valueColumn_ && More() && data_[pos_] != '\r' && data_[pos_] != '\n' && data_[pos_] != '\t') {
    ++pos_;
    ++column;
  }
}

// Line breaks (CR LF, LF) of a value that follow a run of its characters, with the
// indentation of the next line and its run, taken as ReadToken would take them one by one:
// the run has put the reader right of the value column, so neither break lies in an
// indentation.
void Reader::TakeLineBreaks(std::string& token) {
  while (More()) {
    if (data_[pos_] == '\n') {
      token.push_back('\n');
      ++pos_;
    } else if (data_[pos_] == '\r' && Fill(2) && data_[pos_ + 1] == '\n') {
      token.append("\r\n", 2);
      pos_ += 2;
    } else {
      return;
    }
    ++line_;
    column_ = 0;
    SkipIndentation();
    // A line that is indentation only leaves the reader left of the value column.
    if (valueColumn_ != -1 && column_ + 1 < valueColumn_) return;
    // The line's run of ordinary characters, as ReadToken would take it next.
    const std::size_t start = pos_;
    pos_ = EndOfRun(data_, pos_, size_);
    token.append(data_ + start, pos_ - start);
    column_ += static_cast<int>(pos_ - start);
  }
}

std::string Reader::RestOfLine() {
  std::string rest;
  while (More()) {
    char c = data_[pos_++];
    if (c == '\n' || LoneCrBehind()) {
      ++line_;
      column_ = 0;
      break;
    }
    ++column_;
    if (c != '\r' && rest.size() < 64) rest += c;
  }
  return rest;
}

void Reader::SkipLine() {
  while (More()) {
    char c = data_[pos_++];
    if (c == '\n' || LoneCrBehind()) {
      ++line_;
      column_ = 0;
      return;
    }
    if (c == '\r') return;
  }
}

// A "##" comment behind an element's "[end]" on the same line belongs to that line and is
// dropped; left to the next token it would become the comment of a following block.
// Blanks, tabs and backspaces in front of it are taken as the next token would take them.
void Reader::DropSameLineComment() {
  int& column = column_;
  while (More()) {
    char c = data_[pos_];
    if (c == ' ' || c == '\b') {
      ++column;
    } else if (c == '\t') {
      column += 8;
      Raise(current_, kWarning, kCodeTab, kMsgTabs);
    } else {
      break;
    }
    ++pos_;
  }
  if (!Fill(2) || data_[pos_] != '#' || data_[pos_ + 1] != '#') return;
  pos_ += 2;
  while (More()) {
    char d = data_[pos_++];
    if (d == '\n' || LoneCrBehind()) ++line_;
    if (d == '\r' || d == '\n') {
      column = 0;
      return;
    }
  }
}

// Reads a block that is nested too deep to its matching "#end" without building anything
// and without recursion.
void Reader::SkipBlock() {
  std::string token, comment;
  int level = 1;
  while (level > 0 && ReadToken(kFirst, token, comment)) {
    if (token == "#begin") {
      if (!ReadToken(kBeginName, token, comment)) return;
      SkipLine();
      ++level;
    } else if (token == "#end") {
      if (!ReadToken(kEndName, token, comment)) return;
      SkipLine();
      --level;
    } else if (!ReadElementLine(nullptr, token)) {
      return;
    }
  }
}

void Reader::AttachFailed(GaebNode& parent, const std::string& cleanName) {
  bool already = false;
  if (parent.IsObject()) {
    // The child was parsed under a provisional parent; its type tells whether the object
    // already has one of that kind.
    const catalogue::ClassDef* cls = catalogue::FindClass(cleanName);
    for (GaebObject* o = static_cast<GaebObject&>(parent).FirstChildObject(); o && cls; o = GaebObject::NextObject(o))
      if (o->TypeId() == cls->typeId) already = true;
  }
  if (already)
    Raise(&parent, kError, kCodeBrokenBlock, kMsgObjectAlreadyDefined, cleanName);
  else
    Raise(&parent, kError, kCodeObjectNotTaken, kMsgUnknownObject, cleanName);
}

bool Reader::ReadBlock(GaebNode* enclosing, int depth, const std::string& comment, std::string& name,
                       GaebNode*& child) {
  std::string beginComment = comment, scratch;
  child = nullptr;
  if (!ReadToken(kBeginName, name, scratch)) {
    Raise(enclosing, kError, kCodeBrokenBlock, kMsgFileBroken);
    return false;
  }
  SkipLine();
  if (depth > kMaxDepth) {
    RaiseFormatted(&tree_, enclosing, kError, kCodeBrokenBlock, line_, column_, enclosing ? enclosing->Name() : "",
                   tree_.GetMessageText(kMsgTooDeep));
    SkipBlock();
    return true;
  }
  child = ParseObject(enclosing, name, depth);
  if (child && !beginComment.empty()) child->SetComment(beginComment);
  return true;
}

GaebNode* Reader::ParseObject(GaebNode* enclosing, const std::string& name, int depth) {
  ++counts_.objects;
  bool closed = false;
  std::string clean = CleanName(name);
  if (clean.empty() && name.size() < 256) clean = name;
  GaebNode* object = CreateNamedObject(tree_, clean, depth);
  if (!OutOfMemory() && !object)
    Raise(enclosing, kError, kCodeUnknownObject, kMsgUnknownObjectIn, (enclosing && depth > 1) ? enclosing->Name() : "",
          clean);
  GaebNode* outer = current_;
  current_ = object;
  std::string token, comment, childName, scratch;
  while (ReadToken(kFirst, token, comment)) {
    if (token == "#begin") {
      GaebNode* child = nullptr;
      if (!ReadBlock(object, depth + 1, comment, childName, child)) break;
      if (!child) continue;
      std::string childClean = CleanName(childName);
      if (child == &tree_) {
        // Only a depth-1 "GAEB" block yields the top object, never a nested one.
        Raise(object, kError, kCodeBrokenBlock, kMsgAlreadyTopObject, childClean);
      } else if (!object) {
        tree_.Destroy(child);
      } else if (!AddNamedChild(*object, childClean, *child, line_, column_, hook_)) {
        AttachFailed(*object, childClean);
        tree_.Destroy(child);
      }
    } else if (token == "#end") {
      if (!ReadToken(kEndName, childName, scratch)) break;
      std::string endClean = CleanName(childName);
      if (!EqualsNoCase(endClean, clean))
        Raise(object, kError, kCodeEndNameDiffers, kMsgEndNameDiffers, clean, endClean);
      closed = true;
      if (object != &tree_) {
        SkipLine();
        break;
      }
      // The top object's trailer: the counts of objects and element lines the writer wrote.
      const int line = line_;
      const std::string trailer = RestOfLine();
      const std::size_t bar = trailer.find('|');
      auto count = [](std::string_view digits) {
        long n = 0;
        if (digits.empty() || digits.size() > 12) return -1L;
        for (char c : digits) {
          if (c < '0' || c > '9') return -1L;
          n = n * 10 + (c - '0');
        }
        return n;
      };
      if (bar != std::string::npos) {
        const long objects = count(std::string_view(trailer).substr(0, bar));
        const long elements = count(std::string_view(trailer).substr(bar + 1));
        if (objects >= 0 && elements >= 0) {
          counts_.trailerObjects = objects;
          counts_.trailerElements = elements;
          counts_.trailerLine = line;
        }
      }
      break;
    } else if (!ReadElementLine(object, token)) {
      break;
    }
  }
  if (!closed && depth == 1) openAtEnd_ = true;
  ShowProgress();
  current_ = outer;
  return object;
}

bool Reader::ReadElementLine(GaebNode* object, const std::string& token) {
  std::string& value = scratch_;
  std::string comment;
  if (!ReadToken(kValue, value, comment)) {
    Raise(object, kError, kCodeElementLine, kMsgElementFault, object ? object->Name() : "", token);
    return false;
  }
  ConvertCharset(value);
  std::string closing = "[end]";
  if (EqualsNoCase(value, "[end]")) {
    value.clear();
  } else if (Fill(5) && std::memcmp(data_ + pos_, "[end]", 5) == 0) {
    // The value stopped in front of "[end]", which is then the closing token, as reading it
    // would find.
    pos_ += 5;
    column_ += 5;
    valueColumn_ = -1;
  } else {
    std::string c2;
    if (!ReadToken(kClosing, closing, c2)) {
      Raise(object, kError, kCodeElementLine, kMsgElementFault, object ? object->Name() : "", token);
      return false;
    }
    if (!EqualsNoCase(closing, "[end]"))
      Raise(object, kError, kCodeElementLine, kMsgElementFault, object ? object->Name() : "", token);
  }
  const bool taken = !object || ElementStep(*object, token, value, closing, line_, column_);
  if (!OutOfMemory() && !taken) {
    // The message shows the value as read, before "&#n;" and backslashes were decoded.
    const std::string& shown = valueMoved_ ? args_[1] : value;
    Raise(object, kError, kCodeElementLine, kMsgUnknownElement, token, object->Name(), shown);
  }
  DropSameLineComment();
  ++counts_.elements;
  return true;
}

namespace {

// Appends piece[from, to) decoding "&#n;" (one to five digits; the ";" may be missing at the
// very end of the value) and, for split arguments, the backslash escapes. Codes that do not
// fit an 8-bit character, and code 0, stay as written.
void Decode(std::string_view v, std::size_t from, std::size_t to, bool backslash, bool atValueEnd, std::string& out) {
  std::size_t i = from;
  while (i < to) {
    // Copy the run up to the next character that may start an escape.
    std::size_t run = i;
    if (backslash) {
      while (run < to && v[run] != '&' && v[run] != '\\') ++run;
    } else {
      const void* amp = std::memchr(v.data() + i, '&', to - i);
      run = amp ? static_cast<std::size_t>(static_cast<const char*>(amp) - v.data()) : to;
    }
    out.append(v.data() + i, run - i);
    i = run;
    if (i >= to) break;
    char c = v[i];
    if (c == '&') {
      if (i + 2 < to && v[i + 1] == '#') {
        std::size_t j = i + 2;
        int n = 0, digits = 0;
        while (j < to && digits < 5 && v[j] >= '0' && v[j] <= '9') n = n * 10 + (v[j++] - '0'), ++digits;
        bool closed = j < to && v[j] == ';';
        bool endsHere = j == to && atValueEnd;
        if (digits > 0 && (closed || endsHere) && n > 0 && n < 256) {
          out.push_back(static_cast<char>(n));
          i = closed ? j + 1 : j;
          continue;
        }
      }
      out.push_back('&');
      ++i;
      continue;
    }
    // A backslash of a split argument: it escapes the next character, or vanishes at the end.
    if (i + 1 < to) out.push_back(v[i + 1]);
    i += 2;
  }
}

}  // namespace

void Reader::BuildArguments(bool several, std::string& value) {
  if (value.empty()) several = false;
  valueMoved_ = false;
  argCount_ = 1;
  if (!several) {
    std::string& arg = NewArgument();
    if (value.find('&') == std::string::npos) {
      arg.swap(value);
      valueMoved_ = true;
    } else {
      Decode(value, 0, value.size(), false, true, arg);
    }
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || (value[i] == '|' && (i == 0 || value[i - 1] != '\\'))) {
      Decode(value, start, i, true, i == value.size(), NewArgument());
      start = i + 1;
    }
  }
}

bool Reader::ElementStep(GaebNode& object, const std::string& token, std::string& value, const std::string& closing,
                         int line, int column) {
  argCount_ = 0;
  const int folded = ElementName(token, NewArgument());
  if (!EqualsNoCase(closing, "[end]")) Raise(&object, kError, kCodeElementLine, kMsgNoEnd, token);
  // The private objects' class takes no line with several arguments: their names begin with
  // "_", and no such name is in the table.
  BuildArguments(
      object.IsObject() && folded >= 0 && static_cast<GaebObject&>(object).Class().TakesSeveralArguments(folded),
      value);
  if (argCount_ - 1 > kMaxArguments) {
    Raise(&object, kError, kCodeElementLine, kMsgElementFault, object.Name(), token);
    return true;
  }
  Arguments args(args_.data(), argCount_);
  if (ReaderHook* hook = hook_) {
    if (GaebNode* placed = hook->OnElement(object, args)) {
      placed->SetPosition(line, column);
      return true;
    }
  }
  GaebNode* element = nullptr;
  const std::string& name = args_[0];
  if (!name.empty() && name[0] == '_') {
    if (object.IsElement()) return false;
    auto& parent = static_cast<GaebObject&>(object);
    std::string joined;
    for (std::size_t i = 1; i < argCount_; ++i) {
      if (i > 1) joined += '|';
      joined += args_[i];
    }
    GaebElement* e = tree_.NewElement(KindType(KindRaw));
    if (!e) return false;
    e->SetParent(&parent);
    e->SetName(name);
    e->SetText(joined);
    if (!parent.FirstPrivateElement()) parent.SetFirstPrivateElement(e);
    element = e;
  } else {
    element = object.IsObject()
                  ? static_cast<GaebObject&>(object).ReadElementFolded(args, folded, {hook_, line_, column_})
                  : object.ReadElement(args);
  }
  if (!element) return false;
  element->SetPosition(line, column);
  if (object.IsObject()) static_cast<GaebObject&>(object).AppendChild(element);
  return true;
}

void Reader::ParseFile() {
  std::string token, comment, name;
  GaebNode* first = nullptr;  // the first top-level block
  GaebNode* last = nullptr;   // the top-level block read most recently
  bool dropRest = false;
  while (ReadToken(kFirst, token, comment)) {
    if (token == "#begin") {
      GaebNode* child = nullptr;
      if (!ReadBlock(last, 1, comment, name, child)) break;
      if (!child) continue;
      if (child == &tree_) {
        if (last) Raise(last, kError, kCodeBrokenBlock, kMsgAlreadyTopObject, CleanName(name));
        if (!first) first = &tree_;
        last = &tree_;
        continue;
      }
      if (!first) {
        first = last = child;
        continue;
      }
      if (dropRest || !last) {
        tree_.Destroy(child);
        continue;
      }
      const std::string clean = CleanName(name);
      if (AddNamedChild(*last, clean, *child, line_, column_, hook_)) {
        last = child;
      } else {
        AttachFailed(*last, clean);
        tree_.Destroy(child);
        dropRest = true;
      }
    } else if (token == "#end") {
      endedAtFileEnd_ = true;
      break;
    } else if (!ReadElementLine(last, token)) {
      break;
    }
  }
  // A first block that is not the top object has nowhere to go.
  if (first && first != &tree_) tree_.Destroy(first);
}

bool Reader::StoppedAtNul() {
  if (!nul_ || pos_ < size_ || endedAtFileEnd_) return false;
  auto padding = [](char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a'; };
  for (std::size_t i = size_ + 1; i < filled_; ++i)
    if (!padding(data_[i])) return true;
  if (!file_) return false;
  // The rest of the file, behind the window, in pieces.
  long n;
  while ((n = file_->Read(window_.data(), window_.size())) > 0)
    for (long i = 0; i < n; ++i)
      if (!padding(window_[static_cast<std::size_t>(i)])) return true;
  return false;
}

// The result of a read that ended with status, taking the first error raised since the
// message list held `from` records.
ReadResult Finish(GaebTree& tree, ReadResult::Status status, std::size_t from) {
  ReadResult result;
  result.status = status;
  result.format = status == ReadResult::kRead     ? FileFormat::kGaeb2000
                  : status == ReadResult::kGaeb90 ? FileFormat::kGaeb90
                                                  : FileFormat::kNone;
  result.stoppedEarly = tree.readStoppedEarly;
  const MessageLog& messages = tree.AllMessages();
  for (std::size_t i = from; i < messages.size(); ++i) {
    if (messages.Severity(i) != kError) continue;
    result.errorLine = messages.Line(i);
    result.errorColumn = messages.Column(i);
    break;
  }
  return result;
}

// Reads the input the reader holds into the tree, from the GAEB 90 test to the messages of a
// read that stopped early.
ReadResult ReadInput(GaebTree& tree, Reader& reader, const std::string& shownPath) {
  tree.readStoppedEarly = false;
  reader.TakeHook();
  std::size_t from = tree.AllMessages().size();
  if (LooksLikeGaeb90(reader.Head())) {
    RaiseFormatted(&tree, nullptr, kError, kCodeGaeb90, 0, 0, "", tree.GetMessageText(kMsgLooksLikeGaeb90),
                   PathForMessage(shownPath));
    return Finish(tree, ReadResult::kGaeb90, from);
  }
  if (ProgressSink* sink = reader.Progress()) sink->SetRange(0, 100);
  bool outOfMemory = false;
  try {
    reader.ParseFile();
  } catch (const std::bad_alloc&) {
    // What was read so far stays; the message says the rest is missing.
    outOfMemory = true;
  }
  ReadResult::Status status = ReadResult::kRead;
  if (!tree.FirstChild()) {  // no element and no object anywhere in the tree
    tree.ClearMessages();
    from = 0;
    RaiseFormatted(&tree, nullptr, kError, kCodeNotGaeb2000, 0, 0, "", tree.GetMessageText(kMsgNotGaeb2000),
                   PathForMessage(shownPath));
    status = ReadResult::kNotGaeb2000;
  }
  if (!outOfMemory && reader.StoppedAtNul()) {
    // Where the reading stopped; everything behind it is missing from the tree.
    RaiseFormatted(&tree, nullptr, kError, kCodeBrokenBlock, reader.Line(), reader.Column(), "",
                   tree.GetMessageText(kMsgNulByte));
    tree.readStoppedEarly = true;
  } else if (!outOfMemory && !reader.RanOutOfMemory() && !reader.ReadFailed() && !reader.TooLarge() &&
             status == ReadResult::kRead && reader.EndedInsideBlock()) {
    // A file cut short (a broken download, a half-copied stick) reads like a shorter one; that
    // its top object never closes is what tells.
    RaiseFormatted(&tree, nullptr, kError, kCodeBrokenBlock, reader.Line(), reader.Column(), "",
                   tree.GetMessageText(kMsgEndsEarly));
    tree.readStoppedEarly = true;
  }
  outOfMemory = outOfMemory || reader.RanOutOfMemory();
  if (outOfMemory || reader.ReadFailed() || reader.TooLarge()) {
    const LoadResult why = outOfMemory         ? LoadResult::kOutOfMemory
                           : reader.TooLarge() ? LoadResult::kTooLarge
                                               : LoadResult::kCannotOpen;
    RaiseLoadFailure(tree, why, shownPath, kCodeFileName, "");
    tree.readStoppedEarly = true;
  }
  ReadResult result = Finish(tree, status, from);
  result.counts = reader.Counts();
  return result;
}

}  // namespace

ReadResult GaebTree::ReadBuffer(std::string_view data, const char* path, const ReadSettings& settings) {
  Reader reader(*this, settings, data, path ? path : "");
  return ReadInput(*this, reader, path ? path : "");
}

ReadResult GaebTree::Read(const char* path, const ReadSettings& settings) {
  readStoppedEarly = false;
  std::size_t from = messages_.size();
  if (!path) {
    RaiseFormatted(this, nullptr, kError, kCodeFileName, 0, 0, "", GetMessageText(kMsgBadFileName));
    return Finish(*this, ReadResult::kNoFile, from);
  }
  if (!*path) return Finish(*this, ReadResult::kNoFile, from);
  InputFile file;
  if (LoadResult opened = file.Open(path); opened != LoadResult::kLoaded) {
    RaiseLoadFailure(*this, opened, path, kCodeFileName, "");
    return Finish(*this, ReadResult::kNoFile, from);
  }
  Reader reader(*this, settings, file, path);
  if (reader.ReadFailed()) {
    // A folder opens, then fails to read.
    RaiseLoadFailure(*this, LoadResult::kCannotOpen, path, kCodeFileName, "");
    return Finish(*this, ReadResult::kNoFile, from);
  }
  return ReadInput(*this, reader, path);
}

}  // namespace kalvora
