// SPDX-License-Identifier: GPL-3.0-or-later
// The message log of a tree: what reading, importing and checking found, in the order found.
// A message is kept compactly: its severity, code, position and nodes, and either its text
// or the format it was raised with and the arguments for it. The text is filled in when the
// message is asked for (the import log, the command line's output, its JSON), so a pass that
// leaves a note on every position of a large LV stores a few bytes a note and formats none
// of them until they are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/Message.h"

namespace kalvora {

class MessageLog {
 public:
  // The messages one after the other, each made whole (with its text) as it is reached.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = MessageRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = MessageRecord;

    const_iterator() = default;
    MessageRecord operator*() const { return (*log_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    friend class MessageLog;
    const_iterator(const MessageLog* log, std::size_t i) : log_(log), i_(i) {}
    const MessageLog* log_ = nullptr;
    std::size_t i_ = 0;
  };

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Message i with its text filled in (i < size()).
  MessageRecord operator[](std::size_t i) const;
  MessageRecord back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The parts of message i that need no text made.
  int Severity(std::size_t i) const { return entries_[i].severity; }
  int Code(std::size_t i) const { return entries_[i].code; }
  int Line(std::size_t i) const { return entries_[i].line; }
  int Column(std::size_t i) const { return entries_[i].column; }
  // The text of message i, filled in now.
  std::string Text(std::size_t i) const;
  // The same, appended to out.
  void AppendText(std::size_t i, std::string& out) const;
  // Whether a message of this severity is in the log.
  bool Holds(int severity) const;

  // A message with its text made already.
  void push_back(const MessageRecord& record);
  // A message whose text is format with its "%s" filled by args (up to four, as FillFormat
  // fills them) once it is asked for; record.text is not used. The format is kept once for
  // every message raised with the same one.
  void AddFormatted(const MessageRecord& record, std::string_view format, std::initializer_list<std::string_view> args);
  // Keeps the first count messages; a count beyond size() leaves the log as it is.
  void resize(std::size_t count);
  void clear();

 private:
  struct Entry {
    int severity;
    int code;
    int line;
    int column;
    GaebObject* object;
    GaebNode* node;
    std::size_t at;        // where its name begins in chars_; text or arguments follow
    std::uint32_t name;    // length of the name
    std::uint32_t format;  // 0: the text follows the name; else formats_[format - 1]
    std::size_t length;    // of the text, or of the arguments with their lengths
  };
  Entry Head(const MessageRecord& record);

  std::vector<Entry> entries_;
  std::string chars_;
  std::vector<std::string> formats_;
  std::size_t lastFormat_ = 0;
};

}  // namespace kalvora
