#include "cli/CliHost.h"

#include "document/Settings.h"
#include "document/Texts.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora::cli {

std::string ForTerminal(std::string_view cp1252) {
  std::string text = Cp1252ToUtf8(cp1252);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

void CliHost::ShowMessage(std::string_view text, std::string_view caption) {
  std::string c = caption.empty() ? document::DocText(document::kTextApplicationTitle) : std::string(caption);
  err_ += ForTerminal(c) + ": " + ForTerminal(text);
  if (err_.empty() || err_.back() != '\n') err_ += '\n';
}

bool CliHost::RunFileDialog(const document::FileDialogRequest& request, std::string& path, int& filterIndex) {
  if (!savePath) return false;
  path = *savePath;
  filterIndex = saveFilter ? saveFilter : request.filterIndex;
  return true;
}

int CliHost::RunReport(const document::ReportRequest& report) {
  out_ += ForTerminal(report.text);
  if (!out_.empty() && out_.back() != '\n') out_ += '\n';
  return report.withExport && force ? document::kReportExport : document::kReportOk;
}

bool OpenWorkingFile(document::CAngebotsAbgabeDoc& doc, const std::string& path, std::string& err) {
  const std::string ext = document::kWorkingFileExtension;
  if (path.size() < ext.size() || !EqualsNoCase(path.substr(path.size() - ext.size()), ext)) {
    err += "kalvora-cli: " + path + " is not a working file (" + ext + "); import it first\n";
    return false;
  }
  return doc.OpenDocument(path) && doc.Tree().FindPrivateObject(document::kSettingsObject);
}

}  // namespace kalvora::cli
