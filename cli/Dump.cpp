#include "cli/Dump.h"

#include <cstdio>

#include "toolbox/Charset.h"

namespace kalvora::cli {

std::string Quote(std::string_view text) {
  std::string esc = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': esc += "\\\\"; break;
      case '"': esc += "\\\""; break;
      case '\r': esc += "\\r"; break;
      case '\n': esc += "\\n"; break;
      case '\t': esc += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
          esc += buf;
        } else {
          esc += c;
        }
    }
  }
  esc += '"';
  return Cp1252ToUtf8(esc);
}

namespace {

class DumpHandler : public TreeHandler {
 public:
  explicit DumpHandler(std::string& out) : out_(out) {}
  int OnBeginObject(GaebObject&, const std::string& name) override {
    Indent(depth_++);
    out_ += Cp1252ToUtf8(name);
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
    out_ += Cp1252ToUtf8(name);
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
    std::string text = Quote(m.text);
    text = text.substr(1, text.size() - 2);
    out += std::to_string(m.severity) + ' ' + std::to_string(m.code) + ' ' + std::to_string(m.line) + ':' +
           std::to_string(m.column) + ' ' + text + '\n';
  }
  return out;
}

ReadResult ReadForInspection(GaebTree& tree, const char* path) {
  tree.Reset();
  tree.charsetDecided = false;
  tree.convertToAnsi = true;
  tree.convertToOem = false;
  tree.keepCharacters = false;
  tree.SetActiveHook(nullptr);
  return tree.Read(path);
}

}  // namespace kalvora::cli
