// The GAEB DA 2000 writer: the tree in child-list order, header stamp and trailer. The file
// is written beside the target under a temporary name and renamed over it only when all of
// it was written and flushed, so a failed save never destroys the previous file.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "toolbox/GaebTree.h"
#include "toolbox/Rtf.h"
#include "toolbox/SafeFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

constexpr int kOzElementNumber = 10137;

class Writer {
 public:
  // Writes into the file, or into *buffer when one is given.
  Writer(GaebTree& tree, SafeFileWriter* file, std::string* buffer = nullptr)
      : tree_(tree), file_(file), buffer_(buffer) {
    out_.reserve(kFlushAt + 4096);
  }

  bool WriteTree();
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;

  void Put(std::string_view s) {
    out_.append(s);
    if (out_.size() >= kFlushAt) Flush();
  }
  void Indent(int n) { out_.append(static_cast<std::size_t>(n), ' '); }
  void Eol() { Put("\r\n"); }
  void PutEscaped(std::string_view text, bool bar);
  void PutEscapedLines(std::string_view text, bool bar, int indent);
  void WriteComment(const std::string& comment, int indent);
  void WriteObject(GaebObject& o, int indent);
  void WriteChildren(GaebObject& o, int indent);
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
  std::string out_;
  bool failed_ = false;
  int objectsToWrite_ = 1;
  int objectsWritten_ = 0;
  int elementsWritten_ = 0;
};

// In a line of several arguments a reader takes "|" as the end of an argument and drops a
// backslash or takes the character after it literally, so both are written as codes there.
void Writer::PutEscaped(std::string_view text, bool bar) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '#' || c == '&' || c == '[' || c == ']' || (bar && (c == '|' || c == '\\'))) {
      out_.append(text.data() + start, i - start);
      out_ += "&#";
      out_ += std::to_string(static_cast<unsigned char>(c));
      out_ += ';';
      start = i + 1;
    }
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
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // ends with the line feed
    std::size_t end = i;
    if (c == '\n' && end > start && text[end - 1] == '\r') --end;
    PutEscaped(text.substr(start, end - start), bar);
    if (c == '\n')
      Eol();
    else
      Put("\r");
    Indent(indent);
    start = i + 1;
  }
  PutEscaped(text.substr(start), bar);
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
  if (ProgressSink* sink = tree_.Progress())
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

void Writer::WriteElement(GaebElement& e, int indent) {
  if (tree_.noWriteRules && e.IsEmpty()) Put("## ");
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
    std::string oz = e.Text();
    oz.erase(std::remove_if(oz.begin(), oz.end(), [](char c) { return c == '\r' || c == '\n'; }), oz.end());
    PutEscaped(oz, false);
  } else if (IsRtf(e.Text()) && RtfToText(e.Text(), unconverted) != kRtfOk) {
    // RTF that does not convert has no plain text to write; its stored text is written as
    // it stands instead of nothing.
    PutEscapedLines(e.Text(), false, indent);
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

void Writer::WriteObject(GaebObject& o, int indent) {
  WriteComment(o.Comment(), indent);
  Indent(indent);
  Put("#begin[");
  Put(o.Name());
  Put("]");
  Eol();
  WriteChildren(o, indent + 1);
  Indent(indent);
  Put("#end[");
  Put(o.Name());
  Put("]");
  Eol();
  ++objectsWritten_;
  Progress();
}

}  // namespace

void StampVersionAndTime(GaebObject& info) {
  info.Member("Version")->SetText("1.1");
  info.Member("VersMon")->SetText("11");
  info.Member("VersJahr")->SetText("2000");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  info.Member("Datum")->SetText(buf);
  std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
  info.Member("Uhrzeit")->SetText(buf);
}

namespace {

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
  GaebElement* prog = info->Member("ProgSystem");
  std::string system = prog->Text();
  std::size_t slash = system.find('/');
  if (slash != std::string::npos) system.resize(slash);
  if (system.size() >= 32) system.resize(32);
  system += "/ PVX Toolbox V1.1 R20010831";
  prog->SetText(system);
}

bool Writer::WriteTree() {
  objectsWritten_ = 0;
  elementsWritten_ = 0;
  int count = tree_.CountObjects();
  objectsToWrite_ = count < 1 ? 1 : count;
  StampHeader(tree_);
  Put("#begin[");
  Put(tree_.Name());
  Put("]");
  Eol();
  WriteComment(tree_.Comment(), 0);
  WriteChildren(tree_, 1);
  ++objectsWritten_;
  Put("#end[");
  Put(tree_.Name());
  Put("]");
  Put(std::to_string(objectsWritten_) + "|" + std::to_string(elementsWritten_));
  Eol();
  Flush();
  return !failed_;
}

}  // namespace

int GaebTree::WriteToBuffer(std::string& out) {
  out.clear();
  Writer writer(*this, nullptr, &out);
  writer.WriteTree();
  progress_ = nullptr;
  activeHook_ = nullptr;
  return 1;
}

int GaebTree::WriteFile(const char* path) {
  auto finish = [this](int result) {
    progress_ = nullptr;
    activeHook_ = nullptr;
    return result;
  };
  writeError = 0;
  if (!path || !*path) return finish(0);
  SafeFileWriter file(path);
  if (!file.Open()) {
    writeError = file.Error();
    RaiseMessage(this, this, kError, 18, -1, -1, Name(), GetMessageText(35));
    return finish(0);
  }
  if (progress_) progress_->SetRange(0, 100);
  Writer writer(*this, &file);
  if (!writer.WriteTree() || !file.Commit()) {
    writeError = file.Error();
    RaiseMessage(this, this, kError, 18, -1, -1, Name(), GetMessageText(34));
    return finish(0);
  }
  return finish(1);
}

}  // namespace kalvora
