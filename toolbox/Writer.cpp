// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA 2000 writer: the tree in child-list order, header stamp and trailer. The file
// is written beside the target under a temporary name and renamed over it only when all of
// it was written and flushed, so a failed save never destroys the previous file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolbox/Clock.h"
#include "toolbox/GaebTree.h"
#include "toolbox/Rtf.h"
#include "toolbox/SafeFile.h"
#include "toolbox/StreamWriter.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

constexpr int kOzElementNumber = 10137;

class Writer {
 public:
  // Writes into the file, or into *buffer when one is given.
  // progress, when given, is told how far the writing has got.
  Writer(GaebTree& tree, SafeFileWriter* file, std::string* buffer, ProgressSink* progress)
      : tree_(tree), file_(file), buffer_(buffer), progress_(progress) {
    out_.reserve(kFlushAt + 4096);
  }

  bool WriteTree();
  bool Failed() const { return failed_; }

  // The parts of WriteTree for a tree written while it is made (StreamWriter).
  void BeginTop();
  void BeginObject(GaebObject& o, int indent);
  void EndObject(GaebObject& o, int indent);
  void EndTop();
  void SetObjectsToWrite(long count) { objectsToWrite_ = count < 1 ? 1 : static_cast<int>(count); }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;

  void Put(std::string_view s) {
    out_.append(s);
    if (out_.size() >= kFlushAt) Flush();
  }
  void Indent(int n) { out_.append(static_cast<std::size_t>(n), ' '); }
  void Eol() { Put("\r\n"); }
  // A line end and the next line's indentation in one step: long texts have one per line.
  void EolAndIndent(int n) {
    static constexpr char kBreak[] = "\r\n                                                              ";
    if (n >= 0 && static_cast<std::size_t>(n) + 2 < sizeof kBreak) {
      Put(std::string_view(kBreak, static_cast<std::size_t>(n) + 2));
    } else {
      Eol();
      Indent(n);
    }
  }
  void PutEscaped(std::string_view text, bool bar);
  void PutEscapedLines(std::string_view text, bool bar, int indent);
  void WriteComment(const std::string& comment, int indent);
  void WriteObject(GaebObject& o, int indent);
  void WriteChildren(GaebObject& o, int indent);

 public:
  void WriteChildrenOf(GaebObject& o, int indent) { WriteChildren(o, indent); }

 private:
  void WriteElement(GaebElement& e, int indent);
  void WriteArgumentLine(GaebObject& o, int indent);
  void Progress();

 public:
  void Flush() {
    if (buffer_)
      buffer_->append(out_);
    else if (!file_->Write(out_))
      failed_ = true;
    out_.clear();
  }

 private:
  GaebTree& tree_;
  SafeFileWriter* file_;
  std::string* buffer_;
  ProgressSink* progress_;
  std::string out_;
  bool failed_ = false;
  int objectsToWrite_ = 1;
  int objectsWritten_ = 0;
  int elementsWritten_ = 0;
};

// The characters the writer escapes ("#", "&", "[", "]", and for argument values "|" and
// "\"), and with lines the line breaks too, as one set per kind of text.
enum Stops : unsigned { kStopEscapes = 1, kStopBar = 2, kStopLines = 4 };

constexpr auto kStopTable = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {'#', '&', '[', ']'}) t[c] = kStopEscapes;
  t['|'] = t['\\'] = kStopBar;
  t['\r'] = t['\n'] = kStopLines;
  return t;
}();

// The first position at or after pos whose character is in the set, or the text's end. The
// sixteen-at-a-time test may stop at a few characters outside it; the caller looks again.
[[gnu::always_inline]] inline std::size_t NextStop(std::string_view text, std::size_t pos, unsigned set) {
#if defined(__SSE2__)
  const __m128i hash = _mm_set1_epi8('#'), amp = _mm_set1_epi8('&');
  const __m128i bracketMask = _mm_set1_epi8(static_cast<char>(0xF9)), bracket = _mm_set1_epi8(0x59);
  const __m128i bar = _mm_set1_epi8('|'), backslash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8('\r');
  const __m128i barOn = (set & kStopBar) ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  const __m128i linesOn = (set & kStopLines) ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  for (; pos + 16 <= text.size(); pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, hash), _mm_cmpeq_epi8(v, amp)),
                               _mm_cmpeq_epi8(_mm_and_si128(v, bracketMask), bracket));
    hit = _mm_or_si128(hit, _mm_and_si128(barOn, _mm_or_si128(_mm_cmpeq_epi8(v, bar), _mm_cmpeq_epi8(v, backslash))));
    hit = _mm_or_si128(hit, _mm_and_si128(linesOn, _mm_cmpeq_epi8(_mm_min_epu8(v, control), v)));
    if (const int mask = _mm_movemask_epi8(hit)) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (pos < text.size() && !(kStopTable[static_cast<unsigned char>(text[pos])] & set)) ++pos;
  return pos;
}

// "&#35;" and the like for every character that is ever escaped.
constexpr auto kEscapes = [] {
  std::array<std::array<char, 8>, 128> t{};
  for (unsigned char c : {'#', '&', '[', ']', '|', '\\'}) {
    int n = 0;
    t[c][n++] = '&';
    t[c][n++] = '#';
    if (c >= 100) t[c][n++] = static_cast<char>('0' + c / 100);
    t[c][n++] = static_cast<char>('0' + c / 10 % 10);
    t[c][n++] = static_cast<char>('0' + c % 10);
    t[c][n++] = ';';
  }
  return t;
}();

// In a line of several arguments a reader takes "|" as the end of an argument and drops a
// backslash or takes the character after it literally, so both are written as codes there.
void Writer::PutEscaped(std::string_view text, bool bar) {
  const unsigned set = kStopEscapes | (bar ? kStopBar : 0u);
  std::size_t start = 0;
  while (true) {
    const std::size_t i = NextStop(text, start, set);
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    out_.append(text.data() + start, i - start);
    start = i + 1;
    if (kStopTable[c] & set)
      out_.append(kEscapes[c].data());
    else
      out_.push_back(static_cast<char>(c));
  }
  out_.append(text.data() + start, text.size() - start);
  if (out_.size() >= kFlushAt) Flush();
}

// A value that spans lines: every line break is written as a line end (CR LF for a line
// feed, with or without a carriage return before it; a lone carriage return as it stands)
// followed by the indentation of the element line, because a reader drops that much from
// the front of every continuation line. Written flush left, the further lines would lose
// their first characters on every save.
void Writer::PutEscapedLines(std::string_view text, bool bar, int indent) {
  const unsigned set = kStopEscapes | kStopLines | (bar ? kStopBar : 0u);
  std::size_t start = 0;
  while (true) {
    const std::size_t i = NextStop(text, start, set);
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    const unsigned stop = kStopTable[c] & set;
    out_.append(text.data() + start, i - start);
    start = i + 1;
    if (!stop) {
      out_.push_back(static_cast<char>(c));
    } else if (!(stop & kStopLines)) {
      out_.append(kEscapes[c].data());
    } else if (c == '\r' && start < text.size() && text[start] == '\n') {
      // The carriage return before a line feed goes; the line feed writes the line end.
    } else if (c == '\n') {
      EolAndIndent(indent);
    } else {
      Put("\r");
      Indent(indent);
    }
  }
  out_.append(text.data() + start, text.size() - start);
  if (out_.size() >= kFlushAt) Flush();
}

// Each comment line is written behind "##". A line ends with a line feed, or with a
// carriage return alone: that is how a comment read from a file with CR LF line ends is
// held, and its lines must come back out.
void Writer::WriteComment(const std::string& comment, int indent) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < comment.size(); ++i) {
    bool lf = comment[i] == '\n';
    bool loneCr = comment[i] == '\r' && (i + 1 >= comment.size() || comment[i + 1] != '\n');
    if (!lf && !loneCr) continue;
    std::size_t end = i;
    if (lf && end > start && comment[end - 1] == '\r') --end;
    Indent(indent);
    Put("##");
    Put(std::string_view(comment).substr(start, end - start));
    Eol();
    start = i + 1;
  }
}

void Writer::Progress() {
  if (ProgressSink* sink = progress_)
    sink->SetPosition(static_cast<int>(static_cast<long long>(objectsWritten_) * 100 / objectsToWrite_));
}

void Writer::WriteArgumentLine(GaebObject& o, int indent) {
  Indent(indent);
  Put("[");
  Put(o.Name());
  Put("]");
  const int count = static_cast<int>(o.Class().members.size());
  for (int i = 0; i < count; ++i) {
    if (i) Put("|");
    const GaebElement* m = o.FindMember(i);
    if (m) PutEscapedLines(m->Text(), true, indent);
  }
  Put("[end]");
  Eol();
  ++elementsWritten_;
}

// True when a value is its own plain text: no RTF, no line break, no blank at either end.
bool IsPlainLine(std::string_view v) {
  if (v.empty()) return true;
  return v.front() != ' ' && v.back() != ' ' && !std::memchr(v.data(), '\n', v.size()) &&
         !std::memchr(v.data(), '\r', v.size()) && !IsRtf(v);
}

void Writer::WriteElement(GaebElement& e, int indent) {
  if (tree_.Options().noWriteRules && e.IsEmpty()) Put("## ");
  Indent(indent);
  Put("[");
  Put(e.Name());
  Put("]");
  const ElementKind kind = e.Kind();
  std::string unconverted;
  // A formula is kept as it stands, line breaks included, like a long text.
  if (IsMultiLineKind(kind) || kind == KindFormula) {
    PutEscapedLines(e.Text(), false, indent);
  } else if (e.ElementId() == kOzElementNumber) {
    // The OZ keeps its blanks, which carry the level structure; a line break cannot stand
    // in a single-line value and would break the line.
    std::string oz(e.Text());
    oz.erase(std::remove_if(oz.begin(), oz.end(), [](char c) { return c == '\r' || c == '\n'; }), oz.end());
    PutEscaped(oz, false);
  } else if (IsRtf(e.Text()) && RtfToText(e.Text(), unconverted) != kRtfOk) {
    // RTF that does not convert has no plain text to write; its stored text is written as
    // it stands instead of nothing.
    PutEscapedLines(e.Text(), false, indent);
  } else if (IsPlainLine(e.Text())) {
    PutEscaped(e.Text(), false);
  } else {
    PutEscaped(PlainText(e), false);
  }
  Put("[end]");
  Eol();
  ++elementsWritten_;
}

void Writer::WriteChildren(GaebObject& o, int indent) {
  for (GaebNode* n = o.FirstChild(); n; n = n->NextSibling()) {
    if (n->IsElement()) {
      WriteElement(static_cast<GaebElement&>(*n), indent);
      continue;
    }
    auto& child = static_cast<GaebObject&>(*n);
    if (child.IsArgumentObject())
      WriteArgumentLine(child, indent);
    else
      WriteObject(child, indent);
  }
}

void Writer::BeginObject(GaebObject& o, int indent) {
  WriteComment(o.Comment(), indent);
  Indent(indent);
  Put("#begin[");
  Put(o.Name());
  Put("]");
  Eol();
}

void Writer::EndObject(GaebObject& o, int indent) {
  Indent(indent);
  Put("#end[");
  Put(o.Name());
  Put("]");
  Eol();
  ++objectsWritten_;
  Progress();
}

void Writer::WriteObject(GaebObject& o, int indent) {
  BeginObject(o, indent);
  WriteChildren(o, indent + 1);
  EndObject(o, indent);
}

}  // namespace

void StampVersionAndTime(GaebObject& info) {
  info.Member("Version")->SetText("1.1");
  info.Member("VersMon")->SetText("11");
  info.Member("VersJahr")->SetText("2000");
  const std::tm local = StampTime();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  info.Member("Datum")->SetText(buf);
  std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
  info.Member("Uhrzeit")->SetText(buf);
}

namespace {

// The toolbox's name behind the program system the file came with.
void StampProgramSystem(GaebObject& info) {
  GaebElement* prog = info.Member("ProgSystem");
  std::string system(prog->Text());
  std::size_t slash = system.find('/');
  if (slash != std::string::npos) system.resize(slash);
  if (system.size() >= 32) system.resize(32);
  system += "/ PVX Toolbox V1.1 R20010831";
  prog->SetText(system);
}

// Stamps the header: format version, today's date and time, and the toolbox's name behind
// the program system the file came with.
void StampHeader(GaebTree& tree) {
  GaebObject* info = tree.Slot("GAEBInfo");
  // Under a private top object (a file that began with a private block) every block is a
  // private child, the header too; stamping a new one would add a header on every save.
  if (!info)
    if (GaebObject* kept = tree.FindPrivateObject("GAEBInfo"); kept && kept->TypeId() == kTypeGAEBInfo) info = kept;
  if (!info) {
    info = tree.CreateGAEBInfo();
    if (!info) return;
    // A new header goes first: a reader takes the character set of everything after it from
    // the header, and every other program expects it at the top as well.
    tree.MoveChild(info, nullptr);
  }
  StampVersionAndTime(*info);
  StampProgramSystem(*info);
}

void Writer::BeginTop() {
  objectsWritten_ = 0;
  elementsWritten_ = 0;
  Put("#begin[");
  Put(tree_.Name());
  Put("]");
  Eol();
  WriteComment(tree_.Comment(), 0);
}

void Writer::EndTop() {
  ++objectsWritten_;
  Put("#end[");
  Put(tree_.Name());
  Put("]");
  Put(std::to_string(objectsWritten_) + "|" + std::to_string(elementsWritten_));
  Eol();
  Flush();
}

bool Writer::WriteTree() {
  // Counting the objects is a walk of its own; only a progress bar needs the count.
  int count = progress_ ? tree_.CountObjects() : 1;
  objectsToWrite_ = count < 1 ? 1 : count;
  StampHeader(tree_);
  BeginTop();
  WriteChildren(tree_, 1);
  EndTop();
  return !failed_;
}

}  // namespace

class StreamWriter::Impl {
 public:
  Impl(GaebTree& tree, SafeFileWriter& file, ProgressSink* progress, long objects)
      : writer(tree, &file, nullptr, progress) {
    writer.SetObjectsToWrite(objects);
  }
  Writer writer;
  std::vector<GaebObject*> open;  // the tree first
  bool stamped = false;
};

StreamWriter::StreamWriter(GaebTree& tree, SafeFileWriter& file, ProgressSink* progress, long objects)
    : impl_(std::make_unique<Impl>(tree, file, progress, objects)) {}

StreamWriter::~StreamWriter() = default;

void StreamWriter::Open(GaebObject& object) {
  std::vector<GaebObject*>& open = impl_->open;
  if (open.empty()) {
    impl_->writer.BeginTop();
    open.push_back(&object);
    return;
  }
  const int indent = static_cast<int>(open.size());
  if (!impl_->stamped && object.TypeId() == kTypeGAEBInfo) {
    StampVersionAndTime(object);
    StampProgramSystem(object);
  }
  impl_->stamped = true;
  impl_->writer.BeginObject(object, indent);
  // What it holds by now: its elements (and element lines), written as a save writes them.
  impl_->writer.WriteChildrenOf(object, indent + 1);
  open.push_back(&object);
}

void StreamWriter::Close() {
  std::vector<GaebObject*>& open = impl_->open;
  if (open.size() < 2) return;
  GaebObject* o = open.back();
  open.pop_back();
  impl_->writer.EndObject(*o, static_cast<int>(open.size()));
}

bool StreamWriter::Finish() {
  std::vector<GaebObject*>& open = impl_->open;
  while (open.size() > 1) Close();
  if (open.empty()) return false;
  open.clear();
  impl_->writer.EndTop();
  return !impl_->writer.Failed();
}

int GaebTree::WriteToBuffer(std::string& out) {
  out.clear();
  Writer writer(*this, nullptr, &out, nullptr);
  writer.WriteTree();
  return 1;
}

int GaebTree::WriteFile(const char* path, ProgressSink* progress, int* error) {
  if (error) *error = 0;
  if (!path || !*path) return 0;
  SafeFileWriter file(path);
  if (!file.Open()) {
    if (error) *error = file.Error();
    RaiseMessage(this, this, kError, kCodeWriteFile, -1, -1, Name(), GetMessageText(kMsgCannotOpenForWriting));
    return 0;
  }
  if (progress) progress->SetRange(0, 100);
  Writer writer(*this, &file, nullptr, progress);
  if (!writer.WriteTree() || !file.Commit()) {
    if (error) *error = file.Error();
    RaiseMessage(this, this, kError, kCodeWriteFile, -1, -1, Name(), GetMessageText(kMsgCannotWrite));
    return 0;
  }
  return 1;
}

}  // namespace kalvora
