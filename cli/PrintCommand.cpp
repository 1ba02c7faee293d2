// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintCommand.h"

#include <QGuiApplication>
#include <map>
#include <memory>

#include "cli/CliHost.h"
#include "document/Texts.h"
#include "print/PrintOptions.h"
#include "toolbox/Charset.h"
#include "ui/print/PdfOutput.h"

namespace kalvora::cli {

namespace {

// Turns the switches of the print command into print options, opens the working file and has its
// bid drawn into a PDF. The switches are worked through first, so a wrong font size ends the
// command before any file is opened. The Qt application is made only once the working file is
// open, and it has to outlive the drawing.
bool IsNumber(const std::string& text) {
  // Nine digits at most, so that std::stoll below cannot overflow; an empty text would make it
  // throw.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The desktop program has its application; the command line makes one for the time of the
// command, always on the offscreen platform: it draws into a file, and a platform of the
// desktop (xcb without a display) would end the program before it starts.
std::unique_ptr<QGuiApplication> EnsureApplication() {
  // Null means that an application exists already and the caller has nothing to own.
  if (QGuiApplication::instance()) return nullptr;
  // Has to be set before the constructor runs, which is when Qt picks its platform.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps referring to argc and argv as long as the application lives, so they are static and
  // not locals of this function.
  static int argc = 1;
  static char name[] = "kalvora-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int RunPrint(Call& call) {
  print::PrintChoice choice;
  choice.date = print::TodayText();
  std::string title;
  bool hasTitle = false;
  // The boxes are coupled as in the dialog: each switch takes effect in the order given.
  std::map<std::string, std::size_t, std::less<>> next;
  for (const std::string& name : call.order) {
    // Pairs each occurrence of a switch with its own value: for "--title A --title B" the counter
    // gives entry 0, then 1, and B stands. This needs an entry in values for every name in order,
    // also for switches that take no value.
    const std::string value = call.values[name][next[name]++];
    if (name == "no-langtext") {
      choice.longText = false;
      print::ApplyCoupling(choice, print::PrintBox::kLongText);
    } else if (name == "no-kurztext") {
      choice.shortText = false;
      print::ApplyCoupling(choice, print::PrintBox::kShortText);
    } else if (name == "no-prices") {
      choice.prices = false;
      print::ApplyCoupling(choice, print::PrintBox::kPrices);
    } else if (name == "font-size") {
      if (!IsNumber(value)) return call.Usage("'--font-size' takes a whole number");
      choice.fontSize = std::stoll(value);
    } else if (name == "date") {
      choice.date = Utf8ToCp1252(value);
    } else if (name == "title") {
      title = Utf8ToCp1252(value);
      // Tells an empty title given by the user from no title at all, where the one from OptionsFor
      // stays.
      hasTitle = true;
    }
  }
  GaebTree& tree = LastingTree();
  CliHost host(call.out, call.err);
  document::BidDocument doc(tree, host);
  if (!OpenWorkingFile(doc, call.operands[0], call.err)) return kExitFailed;
  print::PrintOptions options = print::OptionsFor(choice);
  if (hasTitle) options.title = title;
  // Held in a local until the function returns, as WritePdf draws with it.
  const auto app = EnsureApplication();
  int error = 0;
  switch (ui::WritePdf(tree, options, call.operands[1], &host, &error)) {
    case ui::PdfResult::kWritten: return kExitClean;
    case ui::PdfResult::kNoLv:
      call.err += "kalvora-cli: " + call.Shown(0) + " holds no LV; nothing was printed\n";
      return kExitFailed;
    case ui::PdfResult::kWriteFailed: break;
  }
  call.err += "kalvora-cli: " + call.Shown(1) + ": the PDF could not be written";
  // An error of 0 means there is no reason from the system to add.
  if (error) call.err.append(": ").append(Cp1252ToUtf8(document::SystemReason(error)));
  call.err += "\n";
  return kExitFailed;
}

}  // namespace

const Command kPrintCommand{
    "print",
    "write the printed bid of a working file as a PDF",
    {{"IN.kvr", FileRole::kInput, ".kvr"}, {"OUT.pdf", FileRole::kOutput, ".pdf"}},
    {{"no-langtext", 0, nullptr, "leave out the long texts"},
     {"no-kurztext", 0, nullptr, "leave out the short texts"},
     {"no-prices", 0, nullptr, "leave out the prices"},
     {"font-size", 0, "N", "font size 2 to 30 (default 10)"},
     {"date", 0, "TEXT", "the date in the footer (default today)"},
     {"title", 0, "TEXT", "the title (default the one the boxes give)"}},
    "The boxes are coupled as in the print dialog: the long and the short text cannot both be\n"
    "left out. The page is drawn on Qt's offscreen platform; no display is needed.\n",
    RunPrint,
};

}  // namespace kalvora::cli
