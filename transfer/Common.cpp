// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/Common.h"

#include "document/BidDocument.h"
#include "document/DocumentHost.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::transfer {

namespace {

// Reading a file for its LV only: messages are kept for the reason of a failure, logs are
// not shown.
class QuietHost : public document::DocumentHost {
 public:
  // The blank separates one message from the next; ReadLv strips the last one from the finished
  // reason.
  void ShowMessage(std::string_view text, std::string_view) override { messages += MessageToUtf8(text) + " "; }
  // Reports success without running anything, so that reading goes on.
  int RunReport(const document::ReportRequest&) override { return document::kReportOk; }
  std::string messages;
};

}  // namespace

std::array<std::string, 6> ShareTitles(const GaebTree& tree) {
  static constexpr MemberId kNames[] = {members::LVInfo::BezEPAnteil1, members::LVInfo::BezEPAnteil2,
                                        members::LVInfo::BezEPAnteil3, members::LVInfo::BezEPAnteil4,
                                        members::LVInfo::BezEPAnteil5, members::LVInfo::BezEPAnteil6};
  const GaebObject* lv = document::FindLV(tree);
  const GaebObject* info = lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
  std::array<std::string, 6> titles;
  // Without an LVInfo, or where a title is only blanks, the default stands in: index 0 gives
  // "EP-Anteil 1".
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (info) titles[i] = Cp1252ToUtf8(TrimBlanks(info->MemberText(kNames[i])));
    if (titles[i].empty()) titles[i] = "EP-Anteil " + std::to_string(i + 1);
  }
  return titles;
}

int ShareCount(const GaebTree& tree) {
  const GaebObject* lv = document::FindLV(tree);
  const GaebObject* info = lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
  if (!info) return 0;
  const std::string_view n = TrimBlanks(info->MemberText(members::LVInfo::AnzEPAnteile));
  // Exactly one character from 1 to 6 counts: "3" gives 3, while "0", "7", "03" and an empty text
  // give 0.
  if (n.size() != 1 || n[0] < '1' || n[0] > '6') return 0;
  return n[0] - '0';
}

bool ReadLv(const std::string& path, GaebTree& tree, std::string& error) {
  QuietHost host;
  document::BidDocument doc(tree, host);
  // The extension alone picks the reader; whatever is not a working file goes through the import.
  const bool working = EqualsNoCase(document::Split(path).extension, document::kWorkingFileExtension);
  const bool read = working ? doc.OpenDocument(path) : doc.ImportFile(path, document::TenderFormat::kGaeb2000);
  if (read && document::FindLV(tree)) return true;
  error = "Die Datei " + path + " enthält kein LV. " + host.messages;
  while (!error.empty() && error.back() == ' ') error.pop_back();
  return false;
}

std::vector<GaebObject*> LvPositions(const GaebTree& tree) {
  std::vector<GaebObject*> out;
  GaebObject* lv = document::FindLV(tree);
  if (!lv) return out;
  // A stack entry is the next node to visit on its level, so deeply nested sections use heap and
  // not call stack.
  std::vector<GaebNode*> stack = {lv->FirstChild()};
  while (!stack.empty()) {
    GaebNode* n = stack.back();
    if (!n) {
      stack.pop_back();
      continue;
    }
    // The level moves on before a section's children are pushed, so the walk resumes behind the
    // section once they are done. A null sibling ends the level.
    stack.back() = n->NextSibling();
    if (!n->IsObject()) continue;
    auto* o = static_cast<GaebObject*>(n);
    if (o->TypeId() == kTypePosition) out.push_back(o);
    // Only an LVBereich is entered; a Position below another kind of object is not listed.
    if (o->TypeId() == kTypeLVBereich) stack.push_back(o->FirstChild());
  }
  return out;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters below; they
    // pass unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace kalvora::transfer
