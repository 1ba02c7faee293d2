// The GAEB DA 2000 reader: a character tokenizer over the file held in memory, and a parser
// with one level per object block. Every fault becomes a positioned message and reading
// goes on with the rest of the file.
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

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

class Reader {
 public:
  Reader(GaebTree& tree, std::string_view data, std::string path)
      : tree_(tree), data_(data.data()), size_(InputSize(data)), fullSize_(data.size()), path_(std::move(path)) {}

  void ParseFile();
  // True when reading ran into a NUL byte with more of the file behind it. NUL bytes,
  // blanks and line ends that merely pad a file out lose nothing, and neither does what
  // stands behind a "#end" at file level, which ends the reading anyway.
  bool StoppedAtNul() const;

 private:
  // A carriage return not followed by a line feed ends a line by itself (files from old
  // Macs); in CR LF the line feed ends it.
  bool LoneCr(std::size_t at) const { return data_[at] == '\r' && (at + 1 >= size_ || data_[at + 1] != '\n'); }
  bool ReadToken(int mode, std::string& token, std::string& comment);
  void SkipLine();
  void DropSameLineComment();
  void SkipBlock();
  GaebNode* ParseObject(GaebNode* enclosing, const std::string& name, int depth);
  // Reads the name of a "#begin" line and the block it opens (child is null when nothing was
  // built); false when the input ended before the name.
  bool ReadBlock(GaebNode* enclosing, int depth, const std::string& comment, std::string& name, GaebNode*& child);
  // Reads an element line whose first token is already read; false when the input ended.
  bool ReadElementLine(GaebNode* object, const std::string& token);
  bool ElementStep(GaebNode& object, const std::string& token, std::string& value, const std::string& closing,
                   int line, int column);
  void BuildArguments(bool several, std::string& value);
  void Raise(GaebNode* node, int severity, int code, int textIndex, std::string_view a1 = {}, std::string_view a2 = {},
             std::string_view a3 = {});
  void AttachFailed(GaebNode& parent, const std::string& cleanName);
  void Progress();

  GaebTree& tree_;
  const char* data_;
  std::size_t size_;
  std::size_t fullSize_;
  std::size_t pos_ = 0;
  bool endedAtFileEnd_ = false;  // a "#end" at file level ended the reading
  std::string path_;
  GaebNode* current_ = nullptr;  // the object being read, messages are filed against it
  std::vector<std::string> args_;
  bool valueMoved_ = false;  // the last BuildArguments moved the value into args_[1]
  std::string scratch_;
};

void Reader::Raise(GaebNode* node, int severity, int code, int textIndex, std::string_view a1, std::string_view a2,
                   std::string_view a3) {
  RaiseFormatted(&tree_, node, severity, code, tree_.readerLine, tree_.readerColumn, node ? node->Name() : "",
                 tree_.GetMessageText(textIndex), a1, a2, a3);
}

void Reader::Progress() {
  if (ProgressSink* sink = tree_.Progress())
    sink->SetPosition(static_cast<int>(static_cast<long long>(pos_) * 100 / (size_ ? size_ : 1)));
}

bool Reader::ReadToken(int mode, std::string& token, std::string& comment) {
  token.clear();
  comment.clear();
  bool bracket = false;
  int& column = tree_.readerColumn;
  int& line = tree_.readerLine;
  while (pos_ < size_) {
    // Ordinary characters of a value are taken in one run.
    if (mode == kValue && (tree_.valueColumn == -1 || column + 1 >= tree_.valueColumn)) {
      std::size_t start = pos_;
      while (pos_ < size_ && !kValueStop[static_cast<unsigned char>(data_[pos_])]) ++pos_;
      if (pos_ > start) {
        token.append(data_ + start, pos_ - start);
        column += static_cast<int>(pos_ - start);
        continue;
      }
    }
    char c = data_[pos_++];
    ++column;
    if (c == '\t') {
      column += 7;
      Raise(current_, kWarning, 113, 36);
    }
    if (mode == kValue && tree_.valueColumn != -1 && column < tree_.valueColumn) {
      // Indentation of a continuation line: dropped, but its line break stays.
      if (c == '\r' || c == '\n') {
        column = 0;
        token.push_back(c);
        if (c == '\n' || LoneCr(pos_ - 1)) {
          RaiseFormatted(&tree_, current_, kWarning, 107, line, 0, current_ ? current_->Name() : "",
                         tree_.GetMessageText(1));
          ++line;
        }
      }
      continue;
    }
    switch (c) {
      case '#':
        if (pos_ < size_ && data_[pos_] == '#') {
          ++pos_;
          while (pos_ < size_) {
            char d = data_[pos_++];
            comment.push_back(d);
            if (d == '\n' || LoneCr(pos_ - 1)) ++line;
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
        if (c == '\n' || LoneCr(pos_ - 1)) {
          ++line;
          column = 0;
        }
        if (mode == kValue)
          token.push_back(c);
        else if (!token.empty())
          return true;
        break;
      case '[':
        if (!token.empty()) {
          if (mode == kValue) {
            if (size_ - pos_ >= 4 && std::memcmp(data_ + pos_, "end]", 4) == 0) {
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
          if (mode == kFirst || mode == kValue || mode == kClosing)
            tree_.valueColumn = tree_.valueColumn == -1 ? column : -1;
        }
        break;
      case ']':
        token.push_back(']');
        if (bracket) {
          if (mode == kFirst || mode == kBeginName || mode == kEndName) return true;
          if (EqualsNoCase(token, "[end]")) {
            tree_.valueColumn = -1;
            return true;
          }
        }
        break;
      default:
        token.push_back(c);
    }
  }
  return false;
}

void Reader::SkipLine() {
  while (pos_ < size_) {
    char c = data_[pos_++];
    if (c == '\n' || LoneCr(pos_ - 1)) {
      ++tree_.readerLine;
      tree_.readerColumn = 0;
      return;
    }
    if (c == '\r') return;
  }
}

// A "##" comment behind an element's "[end]" on the same line belongs to that line and is
// dropped; left to the next token it would become the comment of a following block.
// Blanks, tabs and backspaces in front of it are taken as the next token would take them.
void Reader::DropSameLineComment() {
  int& column = tree_.readerColumn;
  while (pos_ < size_) {
    char c = data_[pos_];
    if (c == ' ' || c == '\b') {
      ++column;
    } else if (c == '\t') {
      column += 8;
      Raise(current_, kWarning, 113, 36);
    } else {
      break;
    }
    ++pos_;
  }
  if (size_ - pos_ < 2 || data_[pos_] != '#' || data_[pos_ + 1] != '#') return;
  pos_ += 2;
  while (pos_ < size_) {
    char d = data_[pos_++];
    if (d == '\n' || LoneCr(pos_ - 1)) ++tree_.readerLine;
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
    Raise(&parent, kError, 12, 4, cleanName);
  else
    Raise(&parent, kError, 13, 5, cleanName);
}

bool Reader::ReadBlock(GaebNode* enclosing, int depth, const std::string& comment, std::string& name,
                       GaebNode*& child) {
  std::string beginComment = comment, scratch;
  child = nullptr;
  if (!ReadToken(kBeginName, name, scratch)) {
    Raise(enclosing, kError, 12, 3);
    return false;
  }
  SkipLine();
  if (depth > kMaxDepth) {
    RaiseFormatted(&tree_, enclosing, kError, 12, tree_.readerLine, tree_.readerColumn,
                   enclosing ? enclosing->Name() : "", tree_.GetMessageText(20));
    SkipBlock();
    return true;
  }
  child = ParseObject(enclosing, name, depth);
  if (child && !beginComment.empty()) child->SetComment(beginComment);
  return true;
}

GaebNode* Reader::ParseObject(GaebNode* enclosing, const std::string& name, int depth) {
  GaebNode* object = CreateObject(tree_, name, depth);
  std::string clean = CleanName(name);
  if (clean.empty() && name.size() < 256) clean = name;
  if (!object) Raise(enclosing, kError, 11, 2, (enclosing && depth > 1) ? enclosing->Name() : "", clean);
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
        Raise(object, kError, 12, 6, childClean);
      } else if (!object) {
        delete child;
      } else if (!AddChild(*object, childName, *child, tree_.readerLine, tree_.readerColumn)) {
        AttachFailed(*object, childClean);
        delete child;
      }
    } else if (token == "#end") {
      if (!ReadToken(kEndName, childName, scratch)) break;
      std::string endClean = CleanName(childName);
      if (!EqualsNoCase(endClean, clean)) Raise(object, kError, 14, 7, clean, endClean);
      SkipLine();
      break;
    } else if (!ReadElementLine(object, token)) {
      break;
    }
  }
  Progress();
  current_ = outer;
  return object;
}

bool Reader::ReadElementLine(GaebNode* object, const std::string& token) {
  std::string& value = scratch_;
  std::string comment;
  if (!ReadToken(kValue, value, comment)) {
    Raise(object, kError, 15, 8, object ? object->Name() : "", token);
    return false;
  }
  tree_.ConvertCharset(value);
  std::string closing = "[end]";
  if (EqualsNoCase(value, "[end]")) {
    value.clear();
  } else {
    std::string c2;
    if (!ReadToken(kClosing, closing, c2)) {
      Raise(object, kError, 15, 8, object ? object->Name() : "", token);
      return false;
    }
    if (!EqualsNoCase(closing, "[end]")) Raise(object, kError, 15, 8, object ? object->Name() : "", token);
  }
  if (object && !ElementStep(*object, token, value, closing, tree_.readerLine, tree_.readerColumn)) {
    // The message shows the value as read, before "&#n;" and backslashes were decoded.
    const std::string& shown = valueMoved_ ? args_[1] : value;
    Raise(object, kError, 15, 10, token, object->Name(), shown);
  }
  DropSameLineComment();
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
    while (run < to && v[run] != '&' && !(backslash && v[run] == '\\')) ++run;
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
  if (!several) {
    args_.resize(2);
    if (value.find('&') == std::string::npos) {
      args_[1].swap(value);
      valueMoved_ = true;
    } else {
      args_[1].clear();
      Decode(value, 0, value.size(), false, true, args_[1]);
    }
    return;
  }
  args_.resize(1);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || (value[i] == '|' && (i == 0 || value[i - 1] != '\\'))) {
      args_.emplace_back();
      Decode(value, start, i, true, i == value.size(), args_.back());
      start = i + 1;
    }
  }
}

bool Reader::ElementStep(GaebNode& object, const std::string& token, std::string& value, const std::string& closing,
                         int line, int column) {
  if (args_.empty()) args_.resize(1);
  args_.resize(1);
  CleanNameInto(token, args_[0]);
  if (!EqualsNoCase(closing, "[end]")) Raise(&object, kError, 15, 17, token);
  const int folded = catalogue::CatalogueFoldedIndex(args_[0]);
  int objectFolded = -1;
  if (object.IsObject()) {
    const auto& cls = static_cast<GaebObject&>(object).Class();
    objectFolded = &cls == &catalogue::UnknownObjectClass() ? catalogue::CatalogueFoldedIndex(object.Name())
                                                            : cls.foldedIndex;
  }
  BuildArguments(TakesSeveralArgumentsFolded(objectFolded, folded), value);
  if (args_.size() - 1 > kMaxArguments) {
    Raise(&object, kError, 15, 8, object.Name(), token);
    return true;
  }
  Arguments args(args_.data(), args_.size());
  if (ReaderHook* hook = tree_.ActiveHook()) {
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
    for (std::size_t i = 1; i < args_.size(); ++i) {
      if (i > 1) joined += '|';
      joined += args_[i];
    }
    GaebElement* e = CreateElementOfType(KindType(KindRaw)).release();
    e->SetParent(&parent);
    e->SetName(name);
    e->SetTextMoved(std::move(joined));
    if (!parent.FirstPrivateElement()) parent.SetFirstPrivateElement(e);
    element = e;
  } else {
    element = object.IsObject() ? static_cast<GaebObject&>(object).ReadElementFolded(args, folded)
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
        if (last) Raise(last, kError, 12, 6, CleanName(name));
        if (!first) first = &tree_;
        last = &tree_;
        continue;
      }
      if (!first) {
        first = last = child;
        continue;
      }
      if (dropRest || !last) {
        delete child;
        continue;
      }
      if (AddChild(*last, name, *child, tree_.readerLine, tree_.readerColumn)) {
        last = child;
      } else {
        AttachFailed(*last, CleanName(name));
        delete child;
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
  if (first && first != &tree_) delete first;
}

bool Reader::StoppedAtNul() const {
  if (size_ == fullSize_ || pos_ < size_ || endedAtFileEnd_) return false;
  for (std::size_t i = size_ + 1; i < fullSize_; ++i) {
    char c = data_[i];
    if (c != '\0' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a') return true;
  }
  return false;
}

}  // namespace

int GaebTree::ReadBuffer(std::string_view data, const char* path) {
  readerLine = 0;
  readerColumn = 0;
  valueColumn = -1;
  std::string shownPath = path ? path : "";
  readStoppedEarly = false;
  if (LooksLikeGaeb90(data)) {
    RaiseFormatted(this, nullptr, kError, 17, 0, 0, "", GetMessageText(12), shownPath);
  } else {
    if (progress_) progress_->SetRange(0, 100);
    Reader reader(*this, data, shownPath);
    bool outOfMemory = false;
    try {
      reader.ParseFile();
    } catch (const std::bad_alloc&) {
      // What was read so far stays; the message says the rest is missing.
      outOfMemory = true;
    }
    if (!FirstChild()) {  // no element and no object anywhere in the tree
      messages_.clear();
      RaiseFormatted(this, nullptr, kError, 10, 0, 0, "", GetMessageText(13), shownPath);
    }
    if (!outOfMemory && reader.StoppedAtNul()) {
      // Where the reading stopped; everything behind it is missing from the tree.
      RaiseFormatted(this, nullptr, kError, 12, readerLine, readerColumn, "", GetMessageText(kTextNulByte));
      readStoppedEarly = true;
    }
    if (outOfMemory) {
      RaiseLoadFailure(*this, LoadResult::kOutOfMemory, shownPath, 16, "");
      readStoppedEarly = true;
    }
  }
  progress_ = nullptr;
  activeHook_ = nullptr;
  return 1;
}

int GaebTree::Read(const char* path) {
  readerLine = 0;
  readerColumn = 0;
  valueColumn = -1;
  readStoppedEarly = false;
  auto finish = [this](int result) {
    progress_ = nullptr;
    activeHook_ = nullptr;
    return result;
  };
  if (!path) {
    RaiseFormatted(this, nullptr, kError, 16, 0, 0, "", GetMessageText(11));
    return finish(0);
  }
  if (!*path) return finish(0);
  std::string data;
  if (LoadResult loaded = LoadInputFile(path, data); loaded != LoadResult::kLoaded) {
    RaiseLoadFailure(*this, loaded, path, 16, "");
    return finish(0);
  }
  return ReadBuffer(data, path);
}

}  // namespace kalvora
