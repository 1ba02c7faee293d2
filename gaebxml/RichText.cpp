#include "gaebxml/RichText.h"

#include <cstring>
#include <string_view>

namespace kalvora::gaebxml {

namespace {

bool Is(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Collects one formatted text. Blocks (paragraphs, divisions, list items, table rows, page
// marks) end their line: the break is written only when more text follows, so a text ends
// without one, and an empty paragraph is an empty line.
class Collector {
 public:
  explicit Collector(RichText& out) : out_(out) {}

  void Children(pugi::xml_node parent, int depth) {
    if (depth > kMaxTextDepth) {
      out_.tooDeep = true;
      return;
    }
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) Node(n, depth);
  }

  // The complements' own parts (caption, body, tail) are one line each.
  std::string Flat(pugi::xml_node element, int depth) {
    RichText part;
    Collector c(part);
    c.Children(element, depth);
    out_.tooDeep = out_.tooDeep || part.tooDeep;
    std::string text;
    for (char ch : part.utf8) {
      if (ch == '\r') continue;
      if (ch == '\n') ch = ' ';
      // Brackets would end the completion early.
      if (ch == '[') ch = '(';
      if (ch == ']') ch = ')';
      text += ch;
    }
    return text;
  }

 private:
  void Node(pugi::xml_node n, int depth) {
    switch (n.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        Inline(n.value());
        return;
      case pugi::node_element:
        break;
      default:
        return;
    }
    if (Is(n, "br")) {
      Flush();
      Put("\r\n");
    } else if (Is(n, "p") || Is(n, "div") || Is(n, "page") || Is(n, "table") || Is(n, "Text") ||
               Is(n, "TextOutlTxt")) {
      Block(n, depth);
    } else if (Is(n, "ul") || Is(n, "ol")) {
      int number = 0;
      for (pugi::xml_node item = n.first_child(); item; item = item.next_sibling()) {
        if (!Is(item, "li")) {
          Node(item, depth + 1);
          continue;
        }
        if (lineHasText_) pending_ = true;
        Flush();
        Put(Is(n, "ol") ? std::to_string(++number) + ". " : std::string("- "));
        Children(item, depth + 2);
        pending_ = true;
      }
    } else if (Is(n, "tr")) {
      if (lineHasText_) pending_ = true;
      Flush();
      bool first = true;
      for (pugi::xml_node cell = n.first_child(); cell; cell = cell.next_sibling()) {
        if (!first) Put("\t");
        first = false;
        Children(cell, depth + 1);
      }
      pending_ = true;
    } else if (Is(n, "image") || Is(n, "Image") || Is(n, "attachment")) {
      const char* name = n.attribute("Name").value();
      out_.images.emplace_back(*name ? name : n.name());
    } else if (Is(n, "TextComplement")) {
      Complement(n, depth);
    } else if (Is(n, "Style")) {
      // Formatting only.
    } else {
      // span, li and td outside their lists, and what other writers put in texts: their
      // content, inline.
      Children(n, depth + 1);
    }
  }

  // A block begins on a line of its own.
  void Block(pugi::xml_node n, int depth) {
    if (lineHasText_) pending_ = true;
    Flush();
    Children(n, depth + 1);
    pending_ = true;
  }

  void Complement(pugi::xml_node n, int depth) {
    gaebxml::Complement c;
    c.bidder = std::strcmp(n.attribute("Kind").value(), "Bidder") == 0;
    c.markLbl = n.attribute("MarkLbl").value();
    c.id = n.attribute("ID").value();
    std::string caption, body, tail, typed;
    for (pugi::xml_node part = n.first_child(); part; part = part.next_sibling()) {
      if (Is(part, "ComplCaption")) caption = Flat(part, depth + 1);
      if (Is(part, "ComplBody")) body = Flat(part, depth + 1);
      if (Is(part, "ComplTail")) tail = Flat(part, depth + 1);
      if (Is(part, "ComplBodyDec") || Is(part, "ComplBodyInt")) {
        c.type = Is(part, "ComplBodyDec") ? "Dec" : "Int";
        typed = std::string(part.text().get());
      }
    }
    if (body.empty()) body = typed;
    if (c.bidder && (std::strcmp(n.attribute("Empty").value(), "Yes") == 0 || IsPlaceholder(body))) body.assign(1, ' ');
    // The completion's number has two digits: the MarkLbl when it fits, else its place.
    ++complements_;
    const bool fits = c.markLbl.size() >= 1 && c.markLbl.size() <= 2 &&
                      c.markLbl.find_first_not_of("0123456789") == std::string::npos;
    std::string number = fits ? c.markLbl : std::to_string(complements_ % 100);
    if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
    Flush();
    Put("[T");
    Put(c.bidder ? "B" : "A");
    Put(number);
    Put(caption);
    Put("[");
    Put(body);
    Put("]");
    Put(tail);
    Put("]");
    out_.complements.push_back(std::move(c));
  }

  // Running text: tabs and line ends of the file are blanks (a span is one line).
  void Inline(std::string_view text) {
    Flush();
    std::string line(text);
    for (char& ch : line)
      if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    Put(line);
  }

  void Flush() {
    if (!pending_) return;
    pending_ = false;
    Put("\r\n");
  }

  void Put(std::string_view s) {
    if (out_.truncated || s.empty()) return;
    lineHasText_ = s != "\r\n";
    std::string& text = out_.utf8;
    if (text.size() + s.size() <= kMaxTextBytes) {
      text.append(s);
      return;
    }
    std::size_t room = kMaxTextBytes - text.size();
    // Never cut a character in two.
    while (room > 0 && (static_cast<unsigned char>(s[room]) & 0xC0) == 0x80) --room;
    text.append(s.substr(0, room));
    out_.truncated = true;
  }

  RichText& out_;
  bool pending_ = false;      // a block ended: a line break comes before more text
  bool lineHasText_ = false;  // the current line holds text
  int complements_ = 0;
};

}  // namespace

void CollectText(pugi::xml_node element, RichText& out) {
  Collector c(out);
  c.Children(element, 1);
}

bool IsPlaceholder(std::string_view body) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char ch = body[i];
    if (ch == ' ' || ch == '.' || ch == '_' || ch == '-' || ch == '\'' || ch == '"' || ch == '\t') continue;
    // "…" in UTF-8
    if (body.substr(i, 3) == "\xE2\x80\xA6") {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace kalvora::gaebxml
