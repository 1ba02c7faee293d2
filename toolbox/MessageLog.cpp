// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/MessageLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "toolbox/Text.h"

namespace kalvora {

namespace {

// Keeps the characters of the messages in one string and a fixed-size entry for each message, and
// makes a text only when it is read. push_back puts a finished text behind the name, while
// AddFormatted puts the arguments there and keeps the format apart, once. AppendText turns either
// form back into text, and Text and operator[] go through it. Entries point into the string by
// offset and are added in the same order as their characters, so resize can cut both at one
// message.
constexpr std::size_t kMaxArguments = 4;

// The arguments as AddFormatted stored them: each its length (four bytes) and its bytes.
std::size_t ReadArguments(std::string_view stored, std::string_view (&args)[kMaxArguments]) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos + sizeof(std::uint32_t) <= stored.size() && count < kMaxArguments;) {
    std::uint32_t length;
    std::memcpy(&length, stored.data() + pos, sizeof length);
    pos += sizeof length;
    // These views point into the log's characters, so they must be used before the log changes.
    args[count++] = stored.substr(pos, length);
    pos += length;
  }
  return count;
}

}  // namespace

// Must run before the text or arguments are appended, because it takes the current end of chars_
// as the place where the name begins. Length and format stay 0 for the caller to set.
MessageLog::Entry MessageLog::Head(const MessageRecord& record) {
  Entry e{record.severity,
          record.code,
          record.line,
          record.column,
          record.object,
          record.node,
          chars_.size(),
          static_cast<std::uint32_t>(record.name.size()),
          0,
          0};
  chars_ += record.name;
  return e;
}

void MessageLog::push_back(const MessageRecord& record) {
  Entry e = Head(record);
  e.length = record.text.size();
  chars_ += record.text;
  entries_.push_back(e);
}

void MessageLog::AddFormatted(const MessageRecord& record, std::string_view format,
                              std::initializer_list<std::string_view> args) {
  // Notes come in long runs with one format: the one used last is tried first.
  std::size_t index = lastFormat_;
  if (index >= formats_.size() || formats_[index] != format) {
    index = 0;
    while (index < formats_.size() && formats_[index] != format) ++index;
    if (index == formats_.size()) formats_.emplace_back(format);
    lastFormat_ = index;
  }
  Entry e = Head(record);
  // Stored one higher than the index, since 0 marks a finished text.
  e.format = static_cast<std::uint32_t>(index + 1);
  const std::size_t start = chars_.size();
  std::size_t count = 0;
  for (std::string_view a : args) {
    // A fifth argument ends the loop and is dropped.
    if (count++ == kMaxArguments) break;
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(a.size(), UINT32_MAX));
    chars_.append(reinterpret_cast<const char*>(&length), sizeof length);
    chars_.append(a.substr(0, length));
  }
  // The length fields count too: the arguments "12" and "abc" give 4 + 2 + 4 + 3 = 13.
  e.length = chars_.size() - start;
  entries_.push_back(e);
}

std::string MessageLog::Text(std::size_t i) const {
  std::string text;
  AppendText(i, text);
  return text;
}

void MessageLog::AppendText(std::size_t i, std::string& out) const {
  const Entry& e = entries_[i];
  const std::string_view stored(chars_.data() + e.at + e.name, e.length);
  if (e.format == 0) {
    out += stored;
    return;
  }
  std::string_view a[kMaxArguments];
  const std::string_view format = formats_[e.format - 1];
  switch (ReadArguments(stored, a)) {
    case 0: return AppendFormat(out, format, {});
    case 1: return AppendFormat(out, format, {a[0]});
    case 2: return AppendFormat(out, format, {a[0], a[1]});
    case 3: return AppendFormat(out, format, {a[0], a[1], a[2]});
    default: return AppendFormat(out, format, {a[0], a[1], a[2], a[3]});
  }
}

bool MessageLog::Holds(int severity) const {
  return std::any_of(entries_.begin(), entries_.end(), [severity](const Entry& e) { return e.severity == severity; });
}

MessageRecord MessageLog::operator[](std::size_t i) const {
  const Entry& e = entries_[i];
  MessageRecord r;
  r.severity = e.severity;
  r.code = e.code;
  r.line = e.line;
  r.column = e.column;
  r.name.assign(chars_, e.at, e.name);
  r.text = Text(i);
  r.object = e.object;
  r.node = e.node;
  return r;
}

void MessageLog::resize(std::size_t count) {
  if (count >= entries_.size()) return;
  // Cuts where the name of the first dropped message begins. formats_ stays, so the format numbers
  // of the kept entries still hold.
  chars_.resize(entries_[count].at);
  entries_.resize(count);
}

void MessageLog::clear() {
  entries_.clear();
  chars_.clear();
  formats_.clear();
  lastFormat_ = 0;
}

}  // namespace kalvora
