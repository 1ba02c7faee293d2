// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ImportLog.h"

#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/Paths.h"
#include "document/Texts.h"
#include "toolbox/Clock.h"
#include "toolbox/Text.h"

namespace kalvora::document {

std::string BuildImportLog(const GaebTree& tree, const std::string& path, LogKind kind, const std::tm& now,
                           int* listed) {
  std::string log = FillFormat(DocText(kTextLogHeader), {path});
  char stamp[128];
  std::string format = DocText(kTextLogDateTime);
  if (std::strftime(stamp, sizeof stamp, format.c_str(), &now) > 0) log += stamp;
  log += "\r\n\r\n";
  const std::string position = DocText(kTextLogPosition);
  // A message the file raises again and again (a tab in every line) stands once, where it
  // was met first, with the number of times. The log keeps its messages' texts unmade; they
  // are made here, once each.
  const MessageLog& messages = tree.AllMessages();
  std::vector<std::string> texts(messages.size());
  std::unordered_map<std::string_view, int> times;
  for (std::size_t i = 0; i < messages.size(); ++i)
    if (messages.Severity(i) != kSuppressed) ++times[texts[i] = messages.Text(i)];
  int count = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages.Severity(i) == kSuppressed) continue;
    auto seen = times.find(texts[i]);
    const int repeats = seen->second;
    if (repeats == 0) continue;  // listed already
    seen->second = 0;
    ++count;
    if (kind != LogKind::kGaeb90 && messages.Line(i) > 0)
      log += FillFormat(position, {std::to_string(messages.Line(i)), std::to_string(messages.Column(i))});
    // One line a message: the value of an unknown element may be a whole long text, which
    // the message keeps but the log shows only as far as a line goes.
    constexpr std::size_t kLineLength = 240;
    std::string text = texts[i].substr(0, kLineLength + 1);
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    if (text.size() > kLineLength) text.replace(kLineLength, std::string::npos, " ...");
    log += text;
    if (repeats > 1) log += FillFormat(DocText(kTextLogRepeated), {std::to_string(repeats)});
    log += "\r\n";
  }
  if (listed) *listed = count;
  return log;
}

bool MakeImportLogReport(const GaebTree& tree, const std::string& path, LogKind kind, ReportRequest& report) {
  const std::tm now = StampTime();
  int listed = 0;
  report = ReportRequest();
  report.text = BuildImportLog(tree, path, kind, now, &listed);
  switch (kind) {
    case LogKind::kGaeb2000:
      report.caption = DocText(kTextGaeb2000LogCaption);
      report.heading = DocText(kTextGaeb2000LogHeading);
      break;
    case LogKind::kGaeb90:
      report.caption = DocText(kTextGaeb90LogCaption);
      report.heading = DocText(kTextGaeb90LogHeading);
      break;
    case LogKind::kXml:
      report.caption = DocText(kTextXmlLogCaption);
      report.heading = DocText(kTextXmlLogHeading);
      break;
  }
  report.path = path;
  return kind == LogKind::kGaeb90 || listed > 0;
}

std::string ProposedLogPath(const std::string& path) { return WithExtension(path, ".log"); }

}  // namespace kalvora::document
