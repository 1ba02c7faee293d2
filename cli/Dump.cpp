// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Dump.h"

#include <array>
#include <cstdio>
#include <initializer_list>

#include "document/Texts.h"
#include "toolbox/Charset.h"

namespace kalvora::cli {

// Works on Windows-1252 bytes and converts to UTF-8 only at the end, so the byte tests see one
// byte per character; the escapes are plain ASCII and survive the conversion. Only kQuoted adds
// the surrounding quotes and escapes backslash and quote.
std::string Printable(std::string_view text, Escaping how) {
  // The characters that are not taken as they stand: escapes, line ends, control codes and
  // the bytes 1252 leaves undefined.
  static const auto kSpecial = [] {
    // Must cover every byte the switch below escapes: one missing here would be copied with the
    // plain run and never reach the switch.
    std::array<bool, 256> t{};
    for (int b = 0; b < 0x20; ++b) t[b] = true;
    for (int b : std::initializer_list<int>{'\\', '"', 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) t[b] = true;
    return t;
  }();
  std::string esc;
  esc.reserve(text.size() + 2);
  if (how == Escaping::kQuoted) esc += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A run of plain characters goes over at once (a log is almost all of them).
    std::size_t plain = i;
    while (plain < text.size() && !kSpecial[static_cast<unsigned char>(text[plain])]) ++plain;
    esc.append(text, i, plain - i);
    // The plain run reached the end, so text[i] below would lie past the view.
    if (plain == text.size()) break;
    i = plain;
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    // A character of a file name that 1252 lacks goes over as the message keeps it.
    if (const std::size_t kept = how == Escaping::kQuoted ? 0 : KeptCharacterLength(text, i)) {
      esc.append(text, i, kept);
      // The loop's own ++i supplies the last step: with kept = 4, i moves on by 3 here.
      i += kept - 1;
      continue;
    }
    // In a report "\r\n" becomes a single line feed: the '\r' writes nothing and the '\n' follows
    // on the next round. A '\r' without '\n' falls through to the switch and shows as \r.
    if (how == Escaping::kReport && (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
      if (c == '\n') esc += '\n';
      continue;
    }
    switch (c) {
      case '\\': esc += how == Escaping::kQuoted ? "\\\\" : "\\"; break;
      case '"': esc += how == Escaping::kQuoted ? "\\\"" : "\""; break;
      case '\r': esc += "\\r"; break;
      case '\n': esc += "\\n"; break;
      case '\t': esc += "\\t"; break;
      default:
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", b);
          esc += buf;
        } else {
          esc += c;
        }
    }
  }
  if (how == Escaping::kQuoted) esc += '"';
  return how == Escaping::kQuoted ? Cp1252ToUtf8(esc) : MessageToUtf8(esc);
}

namespace {

// An object's name is printed at the current depth before the depth grows, so its contents stand
// two spaces further in; OnEndObject takes that step back.
class DumpHandler : public TreeHandler {
 public:
  explicit DumpHandler(std::string& out) : out_(out) {}
  int OnBeginObject(GaebObject&, const std::string& name) override {
    Indent(depth_++);
    out_ += Printable(name, Escaping::kMessage);
    out_ += '\n';
    return 0;
  }
  int OnComment(GaebObject&, const std::string& text) override {
    Indent(depth_);
    out_ += "## " + Quote(text) + '\n';
    return 0;
  }
  int OnElement(GaebElement& element, const std::string& name) override {
    Indent(depth_);
    out_ += Printable(name, Escaping::kMessage);
    // An element without a value gets the bare word null, and Value() is dereferenced only once
    // HasValue() has confirmed it.
    out_ += element.HasValue() ? " = " + Quote(*element.Value()) : std::string(" = null");
    out_ += '\n';
    return 0;
  }
  int OnEndObject(GaebObject&, const std::string&) override {
    --depth_;
    return 0;
  }

 private:
  void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }
  std::string& out_;
  int depth_ = 0;
};

}  // namespace

// The handler writes into out by reference, so out has to outlive the traversal; the messages
// follow the tree.
std::string DumpTree(GaebTree& tree) {
  std::string out;
  DumpHandler handler(out);
  tree.Traverse(handler);
  return out + FormatMessages(tree);
}

std::string FormatMessages(const GaebTree& tree) {
  std::string out;
  for (const MessageRecord& m : tree.AllMessages()) {
    // One message per line: line breaks quoted from a value are shown escaped.
    out += std::to_string(m.severity) + ' ' + std::to_string(m.code) + ' ' + std::to_string(m.line) + ':' +
           std::to_string(m.column) + ' ' + Printable(m.text, Escaping::kMessage) + '\n';
  }
  return out;
}

// Whatever the tree held before is dropped first, even if the read then fails.
ReadResult ReadForInspection(GaebTree& tree, const char* path) {
  tree.Reset();
  ReadSettings settings;
  settings.toAnsi = true;
  return tree.Read(path, settings);
}

// Returns 0 when writing may go ahead, else 2, the value of kExitFailed. A read that stopped early
// is refused too, as the output would hold only part of the input. Only path is opened; in and out
// are names for the messages.
int ReadForWriting(GaebTree& tree, const std::string& path, const std::string& in, const std::string& out,
                   std::string& err) {
  const ReadResult read = ReadForInspection(tree, path.c_str());
  if (read.status == ReadResult::kNoFile) {
    err += FormatMessages(tree) + "kalvora-cli: " + in + ": the file could not be read\n";
    return 2;
  }
  if (!read.IsRead() || read.stoppedEarly) {
    err += FormatMessages(tree) + "kalvora-cli: " + in + ": nothing or not all of it was read; " + out +
           " was not written\n";
    return 2;
  }
  return 0;
}

// Pass as first the message count taken before the step of interest: with 3 before and 5 now,
// messages 3 and 4 are listed. A first at or beyond the count gives an empty string.
std::string MessagesSince(const GaebTree& tree, std::size_t first, const std::string& out) {
  std::string lines;
  for (std::size_t i = first; i < tree.AllMessages().size(); ++i)
    lines += "kalvora-cli: " + out + ": " + Printable(tree.AllMessages().Text(i), Escaping::kMessage) + "\n";
  return lines;
}

// Error 0 gives an empty string, so the result can be appended without a test.
std::string WriteFailureReason(int error, const std::string& out) {
  if (!error) return std::string();
  return "kalvora-cli: " + out + ": " + Printable(document::SystemReason(error), Escaping::kMessage) + "\n";
}

}  // namespace kalvora::cli
