// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintCommand.h"

#include <QGuiApplication>
#include <memory>

#include "cli/CliHost.h"
#include "print/PrintOptions.h"
#include "toolbox/Charset.h"
#include "ui/print/PdfOutput.h"

namespace kalvora::cli {

const char* const kPrintUsage =
    "  print IN.kvr OUT.pdf [--no-langtext] [--no-kurztext] [--no-prices] [--font-size N]\n"
    "        [--date TEXT] [--title TEXT]\n"
    "                the printed bid as a PDF: long and short texts and prices unless left\n"
    "                out (the boxes are coupled as in the print dialog), font size 2 to 30\n"
    "                (default 10), today's date in the footer, the title the boxes give\n";

namespace {

int Usage(std::string& err, const std::string& problem) { return UsageError(err, problem, kPrintUsage); }

bool IsNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The desktop program has its application; the command line makes one for the time of the
// command, on the offscreen platform unless told otherwise.
std::unique_ptr<QGuiApplication> EnsureApplication() {
  if (QGuiApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "kalvora-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int DocumentPrint(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<std::string> positional;
  print::PrintChoice choice;
  choice.date = print::TodayText();
  std::string title;
  bool hasTitle = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--no-langtext") {
      choice.longText = false;
      print::ApplyCoupling(choice, print::PrintBox::kLongText);
    } else if (a == "--no-kurztext") {
      choice.shortText = false;
      print::ApplyCoupling(choice, print::PrintBox::kShortText);
    } else if (a == "--no-prices") {
      choice.prices = false;
      print::ApplyCoupling(choice, print::PrintBox::kPrices);
    } else if (a == "--font-size" && hasValue) {
      if (!IsNumber(args[i + 1])) return Usage(err, "'--font-size' takes a whole number");
      choice.fontSize = std::stoll(args[++i]);
    } else if (a == "--date" && hasValue) {
      choice.date = Utf8ToCp1252(args[++i]);
    } else if (a == "--title" && hasValue) {
      title = Utf8ToCp1252(args[++i]);
      hasTitle = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage(err, "unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return Usage(err, "'print' takes IN.kvr and OUT.pdf");
  GaebTree tree;
  CliHost host(out, err);
  document::CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, positional[0], err)) return 1;
  print::PrintOptions options = print::OptionsFor(choice);
  if (hasTitle) options.title = title;
  const auto app = EnsureApplication();
  switch (ui::WritePdf(tree, options, positional[1], &host)) {
    case ui::PdfResult::kWritten: return 0;
    case ui::PdfResult::kNoLv: err += "kalvora-cli: " + positional[0] + " holds no LV; nothing was printed\n"; return 1;
    case ui::PdfResult::kWriteFailed: break;
  }
  err += "kalvora-cli: " + positional[1] + ": the PDF could not be written\n";
  return 1;
}

}  // namespace kalvora::cli
