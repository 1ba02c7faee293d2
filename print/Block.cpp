// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Block.h"

#include <cstring>

namespace kalvora::print {

// Stores the lines of report blocks in a shared store and escapes texts so that they cannot form a
// markup marker. The adding methods end in Push, which appends a reference either into the store's
// own text or to text kept elsewhere; LineAt turns it back into a view. A block knows just its
// first index and its count, so it must be filled before the next one adds a line. Escaping checks
// the end of out, so a "." and a "#" from separate calls are parted too.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == kEscapeByte) continue;
    if (c == '#' && !out.empty() && out.back() == '.') out += kEscapeByte;
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

Block Block::FromMarkup(BlockStore& store, std::string_view markup) {
  Block b(store);
  std::size_t pos = 0;
  while (pos < markup.size()) {
    std::size_t lf = markup.find('\n', pos);
    std::string_view line = markup.substr(pos, (lf == std::string_view::npos ? markup.size() : lf) - pos);
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    b.AddMarkup(line);
    pos = lf == std::string_view::npos ? markup.size() : lf + 1;
  }
  return b;
}

void Block::Push(const BlockStore::Ref& ref) {
  store_->lines.push_back(ref);
  ++count_;
  textSize_ += ref.length;
}

void Block::AddMarkup(std::string_view line) {
  // Kept as an offset, since a later append may move the store's text. Offsets have 32 bits, so
  // that text must stay below 4 GiB.
  const std::size_t start = store_->text.size();
  store_->text.append(line);
  Push({nullptr, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(line.size()), true, false});
}

void Block::AddText(std::initializer_list<std::string_view> parts) {
  const std::size_t start = store_->text.size();
  for (std::string_view part : parts) store_->text.append(part);
  Push({nullptr, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(store_->text.size() - start), false,
        false});
}

// An empty view may have a null pointer; LineAt then reads it as zero characters at the start of
// the store's text.
void Block::AddTextView(std::string_view text, bool clean) {
  Push({text.data(), 0, static_cast<std::uint32_t>(text.size()), false, clean});
}

void Block::AddWrapped(std::string_view text, const TextMetrics& metrics, double width) {
  metrics.Wrap(text, width, [this](std::string_view line) { AddText(line); });
}

void Block::AddWrappedView(std::string_view text, const TextMetrics& metrics, double width) {
  // Looked for once in the whole text rather than in every line when it is printed.
  const bool clean =
      !std::memchr(text.data(), '\t', text.size()) && !std::memchr(text.data(), kEscapeByte, text.size());
  metrics.Wrap(text, width, [this, clean](std::string_view line) { AddTextView(line, clean); });
}

void Block::AddWrappedFrom(std::string_view text, std::string_view source, const TextMetrics& metrics, double width) {
  // The lines follow source in order, so each is looked for after the one found last.
  std::size_t from = 0;
  metrics.Wrap(text, width, [&](std::string_view line) {
    // With source "ab\r\ncd", "ab" is found at 0 and the search for "cd" goes on from 2 and finds
    // it at 4. An empty line matches at from and does not move it.
    const std::size_t at = line.empty() ? from : source.find(line, from);
    if (at == std::string_view::npos) return AddText(line);
    const std::string_view view = source.substr(at, line.size());
    AddTextView(view,
                !std::memchr(view.data(), '\t', view.size()) && !std::memchr(view.data(), kEscapeByte, view.size()));
    from = at + line.size();
  });
}

// i must lie in 0 to LineCount() - 1. A view into the store's text holds only until the next line
// is copied there.
Block::Line Block::LineAt(int i) const {
  const BlockStore::Ref& r = store_->lines[first_ + static_cast<std::size_t>(i)];
  const char* base = r.external ? r.external : store_->text.data() + r.offset;
  return {std::string_view(base, r.length), r.markup, r.clean};
}

}  // namespace kalvora::print
