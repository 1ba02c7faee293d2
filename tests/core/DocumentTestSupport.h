// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the document and pricing tests: a scripted DocumentHost that records what the
// document asked, and small trees built in code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/Changes.h"
#include "document/DocumentHost.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::testing {

class ScriptedHost : public document::DocumentHost {
 public:
  struct Message {
    std::string caption;
    std::string text;  // UTF-8
  };
  struct DialogAnswer {
    bool confirm = true;
    std::string path;
    std::optional<document::BidFormat> bid;  // unset keeps the offered format
    document::TenderFormat tender = document::TenderFormat::kGaeb2000;
  };
  // What an export dialog offered.
  struct BidDialog {
    document::BidFormat offered;
    std::string proposedPath;
  };

  // A message still here when the host goes fails the test: a test takes (or clears) every
  // message it expects, so the document never says anything unnoticed.
  ~ScriptedHost() override {
    for (const Message& m : messages) ADD_FAILURE() << "unexpected message: " << m.caption << ": " << m.text;
  }

  void ShowMessage(std::string_view text, std::string_view caption) override {
    messages.push_back({Cp1252ToUtf8(caption), MessageToUtf8(text)});
  }
  // The messages so far; the test has seen them.
  std::vector<Message> TakeMessages() { return std::exchange(messages, {}); }
  bool ChooseTender(std::string& path, document::TenderFormat& format) override {
    ++tenderDialogs;
    if (dialogAnswers.empty()) return false;
    DialogAnswer a = NextAnswer();
    path = a.path;
    format = a.tender;
    return a.confirm;
  }
  bool ChooseBidFile(const std::string& proposedPath, document::BidFormat& format, std::string& path) override {
    bidDialogs.push_back({format, proposedPath});
    if (dialogAnswers.empty()) return false;
    DialogAnswer a = NextAnswer();
    path = a.path;
    format = a.bid.value_or(format);
    return a.confirm;
  }
  int RunReport(const document::ReportRequest& report) override {
    reports.push_back(report);
    if (reportAnswers.empty()) return document::kReportOk;
    int a = reportAnswers.front();
    reportAnswers.pop_front();
    return a;
  }
  document::ChangedFileAnswer AskChangedOnDisk(const std::string& path) override {
    changedAsked.push_back(path);
    return changedAnswer;
  }
  bool OfferCopyOfHeldFile(const std::string& path, const document::LockOwner& holder) override {
    heldOffers.push_back({path, holder});
    return wantsCopy;
  }
  bool ChooseWorkingFile(const std::string& proposed, std::string& path) override {
    workingFileDialogs.push_back(proposed);
    path = workingFileAnswer;
    return !path.empty();
  }
  bool PromptSaveChanges() override {
    ++saveChangePrompts;
    return saveChangesAnswer;
  }
  void CommitCurrentView() override { ++commits; }

  std::vector<Message> messages;
  int tenderDialogs = 0;
  std::vector<BidDialog> bidDialogs;
  std::deque<DialogAnswer> dialogAnswers;
  std::vector<document::ReportRequest> reports;
  std::deque<int> reportAnswers;
  int saveChangePrompts = 0;
  bool saveChangesAnswer = true;  // false: the user cancels the save prompt
  std::vector<std::string> changedAsked;
  document::ChangedFileAnswer changedAnswer = document::ChangedFileAnswer::kCancel;
  std::vector<std::pair<std::string, document::LockOwner>> heldOffers;
  bool wantsCopy = false;
  std::vector<std::string> workingFileDialogs;
  std::string workingFileAnswer;  // "" cancels the dialog
  int commits = 0;

 private:
  DialogAnswer NextAnswer() {
    DialogAnswer a = dialogAnswers.front();
    dialogAnswers.pop_front();
    return a;
  }
};

// What a document told its observers, in order: "reset?" and "reset" for the two halves of
// a reset, and every change set.
class RecordingObserver : public document::DocumentObserver {
 public:
  void OnDocumentAboutToReset() override { events.push_back("reset?"); }
  void OnDocumentReset() override { events.push_back("reset"); }
  void OnDocumentChanged(const document::ChangeSet& c) override {
    events.push_back("changed");
    changes.push_back(c);
  }
  std::vector<std::string> events;
  std::vector<document::ChangeSet> changes;
};

// The whole content of a file ("" when it cannot be read), and a file written with text.
inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Elements as name/value pairs; values are UTF-8.
using Fields = std::initializer_list<std::pair<const char*, const char*>>;

inline GaebObject* Add(GaebObject& parent, const char* className, Fields fields = {}) {
  GaebObject* child = parent.CreateChild(className);
  EXPECT_NE(child, nullptr) << className << " under " << parent.Name();
  if (!child) return nullptr;
  for (const auto& [name, value] : fields) {
    GaebElement* e = child->Member(name);
    EXPECT_NE(e, nullptr) << className << "." << name;
    if (e) e->SetText(Utf8ToCp1252(value));
  }
  return child;
}

// An argument object read from one element line, such as ZuschlTMenge (OZ|TMenge).
inline GaebObject* AddLine(GaebObject& parent, const char* className, std::vector<std::string> values) {
  values.insert(values.begin(), className);
  GaebNode* n = parent.ReadElement(Arguments(values.data(), values.size()));
  EXPECT_TRUE(n && n->IsObject()) << className << " under " << parent.Name();
  if (!n || !n->IsObject()) return nullptr;
  parent.AppendChild(n);
  return static_cast<GaebObject*>(n);
}

// GAEB with Vergabe, VergabeInfo (EUR), AN with address, and an LV with LVInfo and the OZ
// mask 2.2.4 (sections of two levels, positions of four characters).
struct LvTree {
  GaebTree tree;
  GaebObject* vergabe = nullptr;
  GaebObject* lv = nullptr;
  GaebObject* info = nullptr;

  explicit LvTree(bool withMask = true) {
    Add(tree, "GAEBInfo",
        {{"Version", "1.1"},
         {"VersMon", "11"},
         {"VersJahr", "2000"},
         {"Datum", "01.01.2026"},
         {"Zeichensatz", "ANSI"}});
    vergabe = Add(tree, "Vergabe", {{"DP", "83"}});
    Add(*vergabe, "VergabeInfo", {{"Wae", "EUR"}});
    GaebObject* bidder = Add(*vergabe, "AN");
    Add(*bidder, "Adresse", {{"Name1", "Bau GmbH"}, {"PLZ", "12345"}});
    lv = Add(*vergabe, "LV");
    info = Add(*lv, "LVInfo", {{"Name", "LV"}, {"Bez", "Test"}, {"KurzLang", "1"}});
    if (withMask) {
      Add(*info, "LVGlied", {{"Typ", "LVStufe"}, {"Laenge", "02"}});
      Add(*info, "LVGlied", {{"Typ", "LVStufe"}, {"Laenge", "02"}});
      Add(*info, "LVGlied", {{"Typ", "Position"}, {"Laenge", "04"}});
    }
  }
};

// The bundled example tender, imported, made a complete bid: the bidder's name and postcode,
// a unit price for every position (from its place in the LV), a quantity for every open
// sub-description and a rate for every surcharge. The positions in the order priced.
inline std::vector<GaebObject*> PriceTheExample(GaebTree& tree) {
  GaebObject* vergabe = tree.Slot("Vergabe");
  GaebObject* address = vergabe->Slot("AN")->CreateAdresse();
  if (!address) address = vergabe->Slot("AN")->Slot("Adresse");
  address->Member("Name1")->SetText("Hoch- und Tiefbau Beispiel GmbH");
  address->Member("PLZ")->SetText("79100");
  int n = 0;
  std::vector<GaebObject*> positions;
  std::vector<GaebNode*> stack{tree.FirstChild()};
  while (!stack.empty()) {
    GaebNode* node = stack.back();
    stack.pop_back();
    if (!node) continue;
    stack.push_back(node->NextSibling());
    if (!node->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*node);
    stack.push_back(o.FirstChild());
    if (o.TypeId() == kTypePosition) {
      o.Member("EP")->SetText(std::to_string(10 + n % 90) + "," + std::to_string(10 + n * 7 % 90));
      ++n;
      positions.push_back(&o);
    } else if (o.TypeId() == kTypeUnterBeschr && EqualsNoCase(o.MemberText("FrMenge"), "J")) {
      o.Member("Menge")->SetText("1");
    } else if (o.TypeId() == kTypeZuschlPosition) {
      o.Member("Zuschlag")->SetText("3,5");
    }
  }
  return positions;
}

inline std::string Utf8(const GaebObject& o, const char* member) { return Cp1252ToUtf8(o.MemberText(member)); }

inline std::string PrivateText(const GaebObject& o, const char* name) {
  const GaebElement* e = o.FindPrivateElement(name);
  return std::string(e ? e->Text() : "<none>");
}

}  // namespace kalvora::testing
