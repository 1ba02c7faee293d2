// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ImportLog.h"

#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/Paths.h"
#include "document/Texts.h"
#include "toolbox/Charset.h"
#include "toolbox/Clock.h"
#include "toolbox/Text.h"

namespace kalvora::document {

std::string BuildImportLog(const GaebTree& tree, const std::string& path, LogKind kind, const std::tm& now,
                           int* listed) {
  std::string log = FillFormat(DocText(kTextLogHeader), {PathForMessage(path)});
  char stamp[128];
  std::string format = DocText(kTextLogDateTime);
  if (std::strftime(stamp, sizeof stamp, format.c_str(), &now) > 0) log += stamp;
  log += "\r\n\r\n";
  const std::string position = DocText(kTextLogPosition);
  // A message the file raises again and again (a tab in every line) stands once, where it
  // was met first, with the number of times. The log keeps its messages' texts unmade; they
  // are made here, once each, one after the other in one buffer.
  const MessageLog& messages = tree.AllMessages();
  std::string all;
  std::vector<std::size_t> ends(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages.Severity(i) != kSuppressed) messages.AppendText(i, all);
    ends[i] = all.size();
  }
  auto text = [&](std::size_t i) {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(all).substr(start, ends[i] - start);
  };
  std::unordered_map<std::string_view, int> times;
  times.reserve(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i)
    if (messages.Severity(i) != kSuppressed) ++times[text(i)];
  const std::string repeated = DocText(kTextLogRepeated);
  int count = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages.Severity(i) == kSuppressed) continue;
    auto seen = times.find(text(i));
    const int repeats = seen->second;
    if (repeats == 0) continue;  // listed already
    seen->second = 0;
    ++count;
    if (kind != LogKind::kGaeb90 && messages.Line(i) > 0)
      AppendFormat(log, position, {std::to_string(messages.Line(i)), std::to_string(messages.Column(i))});
    // One line a message: the value of an unknown element may be a whole long text, which
    // the message keeps but the log shows only as far as a line goes.
    constexpr std::size_t kLineLength = 240;
    const std::string_view shown = text(i);
    for (char c : shown.substr(0, kLineLength)) log += c == '\r' || c == '\n' ? ' ' : c;
    if (shown.size() > kLineLength) log += " ...";
    if (repeats > 1) AppendFormat(log, repeated, {std::to_string(repeats)});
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
