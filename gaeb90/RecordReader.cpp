// SPDX-License-Identifier: GPL-3.0-or-later
// Reading GAEB 90 records: every line must be 80 columns long and carry its own line number
// in columns 75-80; it is converted from the DOS code page and handed to the handler of its
// record type. What cannot be taken over is reported once per record type.
#include <new>
#include <string>
#include <vector>

#include "gaeb90/Gaeb90.h"
#include "gaeb90/Importer.h"
#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/InputFile.h"
#include "toolbox/Text.h"

namespace kalvora::gaeb90 {

namespace {

constexpr int kRecordLength = 80;

// What a refused record of a numeric type was, for the message.
const char* DeclinedDescription(int type) {
  switch (type) {
    case 22: return "(Veranschlagte Daten zur Position) ";
    case 23: return "(Angebotsdaten zur Position) ";
    case 30: return "(Einheitspreisanteile einer Position) ";
    case 32: return "(Angebotsdaten zur Gruppe) ";
    default: return "";
  }
}

// Record types with a handler; 07, 33, 34, 35, 45, 46 and 47 are known but always refused.
bool HasHandler(int type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
    case 47:
    case 99: return true;
    default: return false;
  }
}

}  // namespace

Importer::Importer(GaebTree& tree, ProgressSink* sink) : tree_(tree), sink_(sink) {
  for (int i = 0; i < kImportTextCount; ++i) texts_[i] = resources::LoadString(24000 + i);
  // The texts have "%ld" for line numbers; the filler knows "%d" only.
  for (std::string& t : texts_)
    for (std::size_t at = t.find("%ld"); at != std::string::npos; at = t.find("%ld", at)) t.erase(at + 1, 1);
}

void Importer::Raise(int text, std::string_view a1, std::string_view a2, std::string_view a3) {
  RaiseFormatted(&tree_, nullptr, kError, kMessageCode, -1, -1, "gaeb90", texts_[text], a1, a2, a3);
}

std::string_view Importer::Field(int first, int last) const {
  if (first < 0 || last > kRecordLength + 1 || last < first) return {};
  std::size_t from = first > 0 ? static_cast<std::size_t>(first - 1) : 0;
  if (from >= line_.size()) return {};
  std::size_t to = static_cast<std::size_t>(last);
  if (to > line_.size()) to = line_.size();
  return std::string_view(line_).substr(from, to - from);
}

bool Importer::Read(std::string_view data) {
  // DOS files may end with the end-of-file mark Ctrl-Z; reading as text stops there.
  if (std::size_t eof = data.find('\x1a'); eof != std::string_view::npos) data = data.substr(0, eof);
  lineCount_ = 0;
  tree_.readStoppedEarly = false;
  if (sink_) sink_->SetRange(0, 100);
  const std::size_t size = data.empty() ? 1 : data.size();
  std::size_t pos = 0;
  bool complete = true;  // every line was read
  while (pos < data.size()) {
    std::size_t nl = data.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? data.size() : nl;
    std::string_view raw = data.substr(pos, end - pos);
    pos = nl == std::string_view::npos ? data.size() : nl + 1;
    // A line ends at its first carriage return; a zero byte ends it too, as it would end
    // the text of any line read as a C string.
    std::size_t cut = raw.find_first_of(std::string_view("\r\0", 2));
    if (cut != std::string_view::npos) raw = raw.substr(0, cut);
    // Only the first columns matter for a line that is too long: it is refused anyway.
    line_.assign(raw.substr(0, kRecordLength + 1));
    OemToAnsi(line_);
    ++lineCount_;
    const std::string count = std::to_string(lineCount_);
    bool failed = false;
    if (ParseIntegerPrefix(Field(75, 80)) != lineCount_) {
      Raise(kWrongRecordNumber, count);
      failed = true;
    }
    if (raw.size() == kRecordLength) {
      Dispatch();
    } else {
      Raise(kWrongRecordNumber, count);
      failed = true;
    }
    if (failed) {
      complete = false;
      break;
    }
    if (sink_ && lineCount_ >= 102 && (lineCount_ - 102) % 101 == 0)
      sink_->SetPosition(static_cast<int>(static_cast<long long>(pos) * 100 / static_cast<long long>(size)));
  }
  StoreGrown();
  if (!seen00_) {
    Raise(kNo00);
    Raise(kAborted);
  } else if (complete && !seen99_) {
    // A tender cut short (a broken download, a half-copied stick) has all its lines in
    // order; only the closing record tells that the rest is missing.
    Raise(kEndsEarly, std::to_string(lineCount_));
    tree_.readStoppedEarly = true;
  }
  if (sink_) sink_->SetPosition(static_cast<int>(static_cast<long long>(pos) * 100 / static_cast<long long>(size)));
  return seen00_;
}

void Importer::Dispatch() {
  const std::string type(Field(1, 2));
  const std::string count = std::to_string(lineCount_);
  if (type == "T0" || type == "T1" || type == "T9") {
    int taken = type == "T0" ? RecordT0() : type == "T1" ? RecordT1() : RecordT9();
    if (!taken) Raise(kNotTaken, type, count);
    return;
  }
  const long long value = ParseIntegerPrefix(type);
  // Letters, a sign or anything else that is no record type: reported every time.
  if ((value == 0 && type != "00") || value < 0 || value >= 100) {
    Raise(kUndefinedType, type, count);
    return;
  }
  const int n = static_cast<int>(value);
  if (!HasHandler(n)) {
    if (reportedUndefined_[n]) return;
    reportedUndefined_[n] = true;
    Raise(n >= 70 && n <= 89 ? kPrivateRangeType : kUndefinedType, type, count);
    Raise(kNoFurtherMessages, type);
    return;
  }
  if (Handle(n)) return;
  if (reportedDeclined_[n]) return;
  reportedDeclined_[n] = true;
  Raise(kNotTakenDescribed, type, DeclinedDescription(n), count);
  Raise(kNoFurtherMessages, type);
}

int Importer::Handle(int type) {
  switch (type) {
    case 0: return Record00();
    case 1: return Record01();
    case 2: return Record02();
    case 3: return Record03or04("AG");
    case 4: return Record03or04("AN");
    case 6: return Record06();
    case 8: return Record08();
    case 10: return Record10();
    case 11: return Record11();
    case 12: return Record12();
    case 20: return Record20();
    case 21: return Record21();
    case 22:
    case 23: return Record22or23();
    case 24: return Record24();
    case 25: return Record25();
    case 26: return Record26();
    case 27: return Record27();
    case 28: return Record28();
    case 29: return Record29();
    case 30: return Record30();
    case 31: return Record31();
    case 32: return Record32();
    case 41: return Record41();
    case 42: return Record42();
    case 99: return Record99();
    default: return 0;  // 07, 33, 34, 35, 45, 46, 47: known, never taken over
  }
}

}  // namespace kalvora::gaeb90

namespace kalvora {

int ImportGaeb90Buffer(GaebTree& tree, std::string_view data, const char* path, ProgressSink* sink) {
  gaeb90::Importer importer(tree, sink);
  bool ok = false;
  try {
    ok = importer.Read(data);
    importer.Finish(path);
  } catch (const std::bad_alloc&) {
    // What was read so far stays, as after any other stop; the import counts as failed.
    RaiseLoadFailure(tree, LoadResult::kOutOfMemory, path ? path : "", gaeb90::kMessageCode, "gaeb90");
  }
  return ok ? 1 : 0;
}

int ImportGaeb90(GaebTree& tree, const char* path, ProgressSink* sink) {
  if (!path) return 0;
  std::string data;
  LoadResult loaded = LoadInputFile(path, data);
  if (loaded == LoadResult::kLoaded) return ImportGaeb90Buffer(tree, data, path, sink);
  // A file that cannot be opened is left to the caller, as always; the refusals say why.
  if (loaded != LoadResult::kCannotOpen) RaiseLoadFailure(tree, loaded, path, gaeb90::kMessageCode, "gaeb90");
  return 0;
}

}  // namespace kalvora
