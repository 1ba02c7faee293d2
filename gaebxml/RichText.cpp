// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaebxml/RichText.h"

#include <cstring>
#include <string_view>

#include "gaebxml/XmlNames.h"
#include "toolbox/Charset.h"

namespace kalvora::gaebxml {

namespace {

bool Is(pugi::xml_node n, const char* name) { return Local(n) == name; }

// What an element of a formatted text does to it.
enum class Tag { kInline, kBreak, kBlock, kList, kRow, kImage, kComplement, kStyle };

Tag TagOf(const char* name) {
  auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
  switch (name[0]) {
    case 'p': return name[1] == 0 || is("page") ? Tag::kBlock : Tag::kInline;
    case 'b': return is("br") ? Tag::kBreak : Tag::kInline;
    case 'd': return is("div") ? Tag::kBlock : Tag::kInline;
    case 't': return is("table") ? Tag::kBlock : is("tr") ? Tag::kRow : Tag::kInline;
    case 'T':
      return is("Text") || is("TextOutlTxt") ? Tag::kBlock : is("TextComplement") ? Tag::kComplement : Tag::kInline;
    case 'u':
    case 'o': return name[1] == 'l' && name[2] == 0 ? Tag::kList : Tag::kInline;
    case 'i':
    case 'I': return is("image") || is("Image") ? Tag::kImage : Tag::kInline;
    case 'a': return is("attachment") ? Tag::kImage : Tag::kInline;
    case 'S': return is("Style") ? Tag::kStyle : Tag::kInline;
    default: return Tag::kInline;
  }
}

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
    // The text an element begins with is its value (the import embeds it).
    if (parent.type() == pugi::node_element && *parent.value()) Inline(parent.value());
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) Node(n, depth);
  }

  // A part of a complement (caption, body, tail) as one line at the end of the text, from
  // the offset returned.
  std::size_t Flat(pugi::xml_node element, int depth) {
    std::string& text = out_.text;
    const std::size_t from = text.size();
    pending_ = false;
    lineHasText_ = false;
    Children(element, depth);
    pending_ = false;
    std::size_t to = from;
    for (std::size_t i = from; i < text.size(); ++i) {
      char ch = text[i];
      if (ch == '\r') continue;
      if (ch == '\n') ch = ' ';
      // Brackets would end the completion early.
      if (ch == '[') ch = '(';
      if (ch == ']') ch = ')';
      text[to++] = ch;
    }
    text.resize(to);
    return from;
  }

 private:
  void Node(pugi::xml_node n, int depth) {
    switch (n.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata: Inline(n.value()); return;
      case pugi::node_element: break;
      default: return;
    }
    const char* name = Local(n).data();  // the rest of the name after a prefix
    switch (TagOf(name)) {
      case Tag::kBreak:
        Flush();
        Put("\r\n");
        break;
      case Tag::kBlock: Block(n, depth); break;
      case Tag::kList: {
        int number = 0;
        const bool ordered = name[0] == 'o';
        for (pugi::xml_node item = n.first_child(); item; item = item.next_sibling()) {
          if (!Is(item, "li")) {
            Node(item, depth + 1);
            continue;
          }
          if (lineHasText_) pending_ = true;
          Flush();
          Put(ordered ? std::to_string(++number) + ". " : std::string("- "));
          Children(item, depth + 2);
          pending_ = true;
        }
        break;
      }
      case Tag::kRow: {
        if (lineHasText_) pending_ = true;
        Flush();
        bool first = true;
        for (pugi::xml_node cell = n.first_child(); cell; cell = cell.next_sibling()) {
          if (!first) Put("\t");
          first = false;
          Children(cell, depth + 1);
        }
        pending_ = true;
        break;
      }
      case Tag::kImage: {
        const char* file = n.attribute("Name").value();
        out_.images.emplace_back(*file ? file : name);
        break;
      }
      case Tag::kComplement: Complement(n, depth); break;
      case Tag::kStyle: break;  // formatting only
      case Tag::kInline:
        // span, li and td outside their lists, and what other writers put in texts: their
        // content, inline.
        Children(n, depth + 1);
        break;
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
    pugi::xml_node typed = ChildNamed(n, "ComplBodyDec");
    if (typed) c.type = "Dec";
    if (!typed && (typed = ChildNamed(n, "ComplBodyInt"))) c.type = "Int";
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
    if (pugi::xml_node caption = ChildNamed(n, "ComplCaption")) Flat(caption, depth + 1);
    Put("[");
    std::size_t body = out_.text.size();
    if (pugi::xml_node part = ChildNamed(n, "ComplBody")) body = Flat(part, depth + 1);
    if (body == out_.text.size() && typed) Put(typed.text().get());
    const std::string_view value = std::string_view(out_.text).substr(body);
    if (c.bidder && (std::strcmp(n.attribute("Empty").value(), "Yes") == 0 || IsPlaceholder(value))) {
      out_.text.resize(body);
      Put(" ");
    }
    Put("]");
    if (pugi::xml_node tail = ChildNamed(n, "ComplTail")) Flat(tail, depth + 1);
    Put("]");
    lineHasText_ = true;
    out_.complements.push_back(std::move(c));
  }

  // Running text: tabs and line ends of the file are blanks (a span is one line).
  void Inline(std::string_view text) {
    Flush();
    const std::size_t from = out_.text.size();
    Put(text);
    for (std::size_t i = from; i < out_.text.size(); ++i) {
      char& ch = out_.text[i];
      if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    }
  }

  void Flush() {
    if (!pending_) return;
    pending_ = false;
    Put("\r\n");
  }

  // Text of the file (UTF-8), in the collector's encoding.
  void Put(std::string_view s) {
    if (out_.truncated || s.empty()) return;
    lineHasText_ = s != "\r\n";
    std::string& text = out_.text;
    const std::size_t from = text.size();
    if (out_.cp1252)
      out_.lossy = !Utf8ToCp1252Lossy(s, text) || out_.lossy;
    else
      text.append(s);
    if (text.size() <= kMaxTextBytes) return;
    std::size_t room = kMaxTextBytes;
    // Never cut a character in two.
    if (!out_.cp1252)
      while (room > from && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80) --room;
    text.resize(room);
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
    // "…" is 0x85 in Windows-1252.
    if (ch == ' ' || ch == '.' || ch == '_' || ch == '-' || ch == '\'' || ch == '"' || ch == '\t' || ch == '\x85')
      continue;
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
