// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Strings.h"

#include <unordered_map>

#include "toolbox/Charset.h"
#include "toolbox/Message.h"

namespace kalvora::resources {

// The rows of each part of the program, in sources of their own.
extern const StringEntry kGaeb90Strings[];
extern const int kGaeb90StringCount;
extern const StringEntry kDocumentStrings[];
extern const int kDocumentStringCount;
extern const StringEntry kUiStrings[];
extern const int kUiStringCount;
extern const StringEntry kTableStrings[];
extern const int kTableStringCount;
extern const StringEntry kPrintStrings[];
extern const int kPrintStringCount;
extern const StringEntry kXmlStrings[];
extern const int kXmlStringCount;
extern const StringEntry kFormsStrings[];
extern const int kFormsStringCount;

namespace {

const std::unordered_map<int, std::string>& Table() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<int, std::string>;
    // Texts 25000 to 25034 are the toolbox's message texts 1 to 35, which the toolbox keeps
    // itself so that it reads and checks without this table.
    const auto& toolbox = DefaultMessageTexts();
    for (int k = 1; k <= 35; ++k) (*t)[25000 + k - 1] = toolbox[static_cast<std::size_t>(k)];
    // Texts 29500 to 29505 are its message texts 38 to 43 (a read refused or cut short).
    for (int k = kMsgNulByte; k <= kMsgLastReaderText; ++k)
      (*t)[29500 + k - kMsgNulByte] = toolbox[static_cast<std::size_t>(k)];
    for (int i = 0; i < kGaeb90StringCount; ++i) (*t)[kGaeb90Strings[i].id] = Utf8ToCp1252(kGaeb90Strings[i].utf8);
    for (int i = 0; i < kDocumentStringCount; ++i)
      (*t)[kDocumentStrings[i].id] = Utf8ToCp1252(kDocumentStrings[i].utf8);
    for (int i = 0; i < kUiStringCount; ++i) (*t)[kUiStrings[i].id] = Utf8ToCp1252(kUiStrings[i].utf8);
    for (int i = 0; i < kTableStringCount; ++i) (*t)[kTableStrings[i].id] = Utf8ToCp1252(kTableStrings[i].utf8);
    for (int i = 0; i < kPrintStringCount; ++i) (*t)[kPrintStrings[i].id] = Utf8ToCp1252(kPrintStrings[i].utf8);
    for (int i = 0; i < kXmlStringCount; ++i) (*t)[kXmlStrings[i].id] = Utf8ToCp1252(kXmlStrings[i].utf8);
    for (int i = 0; i < kFormsStringCount; ++i) (*t)[kFormsStrings[i].id] = Utf8ToCp1252(kFormsStrings[i].utf8);
    return t;
  }();
  return *table;
}

}  // namespace

std::string LoadString(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? std::string() : it->second;
}

std::string LoadString(int id, const std::string& fallback) {
  auto it = Table().find(id);
  return it == Table().end() ? fallback : it->second;
}

}  // namespace kalvora::resources
