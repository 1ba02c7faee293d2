// SPDX-License-Identifier: GPL-3.0-or-later
// The message log keeps a message's text, or its format and arguments until it is asked
// for: every message reads back as it was raised, also after the log was cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/MessageLog.h"
#include "toolbox/Text.h"

namespace kalvora {
namespace {

MessageRecord Record(int severity, int code, int line, const char* name) {
  MessageRecord r;
  r.severity = severity;
  r.code = code;
  r.line = line;
  r.column = line + 1;
  r.name = name;
  return r;
}

TEST(MessageLog, MessagesReadBackAsRaisedWhetherMadeNowOrWhenShown) {
  struct Case {
    MessageRecord head;
    const char* format;  // null: the text is made already
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {Record(kError, 1, 3, "Position"), nullptr, {}, "Ein fertiger Text."},
      {Record(kWarning, 9, 0, "Position"), "Position %s enthält EP.", {"01.0010"}, "Position 01.0010 enthält EP."},
      // Another format between two of the first: each keeps its own.
      {Record(kNote, 8, 7, ""), "%s und %s, %d%%", {"a", "", "3"}, "a und , 3%"},
      {Record(kWarning, 9, 0, "ZuschlPosition"), "Position %s enthält EP.", {"02.9Z"}, "Position 02.9Z enthält EP."},
      // Arguments of any bytes, a "%s" among them filled in as it stands, and fewer than asked.
      {Record(kWarning, 2, 1, "X"), "[%s|%s|%s]", {std::string("a\0b", 3), "%s"}, std::string("[a\0b|%s|]", 9)},
      {Record(kError, 3, 2, "Y"), "%s%s%s%s", {"1", "2", "3", "4"}, "1234"},
  };
  MessageLog log;
  for (const Case& c : cases) {
    if (!c.format) {
      MessageRecord r = c.head;
      r.text = c.text;
      log.push_back(r);
      continue;
    }
    std::vector<std::string_view> a(c.args.begin(), c.args.end());
    a.resize(4);
    log.AddFormatted(c.head, c.format, {a[0], a[1], a[2], a[3]});
  }
  auto expect = [&](std::size_t i, const Case& c) {
    const MessageRecord r = log[i];
    EXPECT_EQ(r.text, c.text) << i;
    EXPECT_EQ(log.Text(i), c.text) << i;
    EXPECT_EQ(r.name, c.head.name) << i;
    EXPECT_EQ(r.severity, c.head.severity) << i;
    EXPECT_EQ(log.Severity(i), c.head.severity) << i;
    EXPECT_EQ(r.code, c.head.code) << i;
    EXPECT_EQ(r.line, c.head.line) << i;
    EXPECT_EQ(log.Column(i), c.head.column) << i;
  };
  ASSERT_EQ(log.size(), std::size(cases));
  std::size_t i = 0;
  for (const MessageRecord& r : log) EXPECT_EQ(r.text, cases[i++].text);
  for (i = 0; i < log.size(); ++i) expect(i, cases[i]);
  EXPECT_TRUE(log.Holds(kNote));

  // Cut back to two, then a message of the first kind again: it reads as itself, and what
  // was cut is gone.
  log.resize(2);
  EXPECT_FALSE(log.Holds(kNote));
  log.AddFormatted(cases[3].head, cases[3].format, {cases[3].args[0]});
  ASSERT_EQ(log.size(), 3u);
  expect(0, cases[0]);
  expect(1, cases[1]);
  expect(2, cases[3]);
  EXPECT_EQ(log.back().text, cases[3].text);
  log.clear();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace kalvora
