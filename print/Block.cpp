#include "print/Block.h"

namespace kalvora::print {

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

Block Block::FromMarkup(std::string_view markup) {
  Block b;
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

void Block::AddOwn(std::string_view text, bool markup) {
  lines_.push_back({nullptr, static_cast<std::uint32_t>(own_.size()), static_cast<std::uint32_t>(text.size()), markup});
  own_.append(text);
}

void Block::AddMarkup(std::string_view line) { AddOwn(line, true); }
void Block::AddText(std::string_view text) { AddOwn(text, false); }

void Block::AddTextView(std::string_view text) {
  lines_.push_back({text.data(), 0, static_cast<std::uint32_t>(text.size()), false});
}

void Block::AddWrapped(std::string_view text, const TextMetrics& metrics, double width) {
  metrics.Wrap(text, width, [this](std::string_view line) { AddText(line); });
}

void Block::AddWrappedView(std::string_view text, const TextMetrics& metrics, double width) {
  metrics.Wrap(text, width, [this](std::string_view line) { AddTextView(line); });
}

Block::Line Block::LineAt(int i) const {
  const Ref& r = lines_[static_cast<std::size_t>(i)];
  const char* base = r.external ? r.external : own_.data() + r.offset;
  return {std::string_view(base, r.length), r.markup};
}

void Block::Release() {
  std::string().swap(own_);
  std::vector<Ref>().swap(lines_);
}

}  // namespace kalvora::print
