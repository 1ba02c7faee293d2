// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Findings.h"

#include <cstdio>

#include "toolbox/Charset.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::cli {

namespace {

// The length of the valid UTF-8 sequence at text[i], 0 when the byte there starts none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The limits 0xC2 and 0xF4 drop lead bytes that UTF-8 never uses: 0xC0 and 0xC1 could only begin
  // overlong forms of ASCII, and bytes above 0xF4 would pass U+10FFFF. A continuation byte
  // standing alone matches no case and gives 0.
  std::size_t n = b < 0x80                          ? 1
                  : (b & 0xE0) == 0xC0 && b >= 0xC2 ? 2
                  : (b & 0xF0) == 0xE0              ? 3
                  : (b & 0xF8) == 0xF0 && b <= 0xF4 ? 4
                                                    : 0;
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // within the text.
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

enum class Form { kLine, kJson };

// Writes a control character (or U+FFFD for a stray byte) escaped as the form wants it.
void EscapeCode(std::string& out, unsigned code, Form form) {
  if (code == '\n') {
    out += "\\n";
  } else if (code == '\r') {
    out += "\\r";
  } else if (code == '\t') {
    out += "\\t";
  } else if (code == 0xFFFD && form == Form::kLine) {
    out += "\xEF\xBF\xBD";
  } else {
    char buf[12];
    std::snprintf(buf, sizeof buf, form == Form::kJson ? "\\u%04X" : "\\x%02X", code);
    out += buf;
  }
}

// Copies a UTF-8 text with its control characters (C0, DEL, C1) and the bytes that are no
// UTF-8 escaped.
std::string Escaped(std::string_view text, Form form) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    const auto b = static_cast<unsigned char>(text[i]);
    if (n == 0) {
      EscapeCode(out, 0xFFFD, form);
      // Only one byte is skipped, so reading picks up again at the next possible start: E2 82
      // followed by "A" gives two replacement characters and then the "A".
      ++i;
    } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
      EscapeCode(out, b, form);
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      EscapeCode(out, static_cast<unsigned char>(text[i + 1]), form);
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string ForLine(std::string_view text) { return Escaped(text, Form::kLine); }

std::string JsonString(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (char c : text) {
    // Quotes and backslashes are escaped before Escaped runs. The other way round, the backslash
    // of a "\n" it writes would be doubled and the line feed read back as two characters.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  std::string json(1, '"');
  json += Escaped(quoted, Form::kJson);
  json += '"';
  return json;
}

// The displayed OZ of the nearest item or section around node; "" when there is none.
std::string OzAround(const GaebNode* node, const catalogue::OzMask& mask) {
  for (const GaebNode* n = node; n; n = n->Parent()) {
    const int type = n->TypeId();
    if (type != kTypePosition && type != kTypeZuschlPosition && type != kTypeLVBereich) continue;
    const auto& object = static_cast<const GaebObject&>(*n);
    const std::string_view raw = object.MemberText("OZ");
    // The nearest item or section decides even when its OZ is empty; the search does not go on to
    // the OZ of a section further out.
    if (raw.empty()) return std::string();
    const std::string shown = mask.Format(raw);
    // The stored OZ stands in when the mask formats it to nothing.
    return TrimmedOz(shown.empty() ? raw : std::string_view(shown));
  }
  return std::string();
}

}  // namespace

// Only blanks at the two ends go, those between levels stay; an OZ of blanks alone becomes "".
std::string TrimmedOz(std::string_view oz) {
  while (!oz.empty() && oz.front() == ' ') oz.remove_prefix(1);
  while (!oz.empty() && oz.back() == ' ') oz.remove_suffix(1);
  return Cp1252ToUtf8(oz);
}

const char* SeverityName(int severity) {
  switch (severity) {
    case kError: return "error";
    case kWarning: return "warning";
    case kSuppressed: return "suppressed";
    default: return "note";
  }
}

// Appends, so that the findings of several files can gather in one list. Suppressed messages are
// left out, and a message without a node takes its OZ from its object.
void AddFindings(const GaebTree& tree, const std::string& file, std::vector<Finding>& findings) {
  // The OZ structure once for all the messages (an import may bring one for every item).
  const catalogue::OzMask mask(tree);
  for (const MessageRecord& m : tree.AllMessages())
    if (m.severity != kSuppressed)
      findings.push_back({file, m.line, m.column, m.severity, m.code, OzAround(m.node ? m.node : m.object, mask),
                          MessageToUtf8(m.text)});
}

std::string FindingLine(const Finding& f) {
  std::string s = ForLine(f.file) + ":";
  if (f.line > 0) s += std::to_string(f.line) + ":" + std::to_string(f.column) + ":";
  s += std::string(" ") + SeverityName(f.severity) + " " + std::to_string(f.code);
  if (!f.oz.empty()) s += " [" + ForLine(f.oz) + "]";
  return s + " " + ForLine(f.text) + "\n";
}

std::string FindingsJson(const std::vector<Finding>& findings) {
  std::string s = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    // The comma goes before every object but the first, so none trails before the closing bracket.
    s += i ? ",\n " : "\n ";
    s += "{\"file\": " + JsonString(f.file);
    s += ", \"line\": " + (f.line > 0 ? std::to_string(f.line) : std::string("null"));
    s += ", \"column\": " + (f.line > 0 ? std::to_string(f.column) : std::string("null"));
    s += std::string(", \"severity\": \"") + SeverityName(f.severity) + "\"";
    s += ", \"code\": " + std::to_string(f.code);
    s += ", \"oz\": " + (f.oz.empty() ? std::string("null") : JsonString(f.oz));
    s += ", \"text\": " + JsonString(f.text) + "}";
  }
  // No findings give "[]" on one line, still a valid array for a script.
  return s + (findings.empty() ? "]\n" : "\n]\n");
}

std::string FormatFindings(const std::vector<Finding>& findings, bool json) {
  if (json) return FindingsJson(findings);
  std::string s;
  for (const Finding& f : findings) s += FindingLine(f);
  return s;
}

}  // namespace kalvora::cli
