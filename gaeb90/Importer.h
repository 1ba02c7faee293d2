// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB 90 importer: the record reader (line checks, code page, dispatch, messages) and
// the record handlers that build the GAEB 2000 tree. One importer per import.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"

namespace kalvora::gaeb90 {

// Message texts of the import, by their index in the table (resources 24000 + index).
enum ImportText : int {
  kWrongRecordNumber = 0,
  kNo00,
  kNo00After100,
  kAborted,
  kUndefinedType,
  kNoFurtherMessages,
  kNotTakenDescribed,
  kNotTaken,
  kPhaseNotSupported,
  kMadeForD83,
  kReadingAsD83,
  kUnknownPhase,
  kEditionNotSupported,
  kPrivateRangeType,
  kEndsEarly,
  kImportTextCount
};

class Importer {
 public:
  // A number column with implied decimals: its value (invalid when it holds no number) and
  // its text, kept when it is no number.
  struct Number {
    Decimal value;
    std::string text;
  };
  Importer(GaebTree& tree, ProgressSink* sink);

  // Reads the records of a whole file; true when a record 00 was taken.
  bool Read(std::string_view data);
  // Names the project after the file and puts the header objects first.
  void Finish(const char* path);

  // The field of the current line between two 1-based columns, inclusive; "" when the
  // range lies outside the record.
  std::string_view Field(int first, int last) const;
  // The OZ of a GAEB 90 OZ field, cut by the OZ mask of record 00.
  std::string OzFromGaeb90(std::string_view text);

 private:
  void Dispatch();
  int Handle(int type);
  void Raise(int text, std::string_view a1 = {}, std::string_view a2 = {}, std::string_view a3 = {});

  // Field helpers.
  char Column(int column) const;
  std::string Trimmed(int first, int last) const;
  std::string RightTrimmed(int first, int last) const;
  Number NumberAt(int first, int last, int implied) const;
  // The same, negative when the sign column holds "-".
  Number Signed(int first, int last, int sign, int implied) const;
  // A discount percentage from the factor that remains.
  Number DiscountAt(int first, int last) const;

  // Objects found or created on demand.
  GaebObject* Vergabe(bool create);
  GaebObject* Lv(bool create);
  GaebObject* LvInfo(bool create);
  GaebObject* VergabeInfo(bool create);

  // Long values grow line by line; they are collected here and stored once at the end so
  // that a long text of many lines costs no copy per line.
  std::string& Growing(GaebElement* element);
  void Grown(GaebElement* element);
  void StoreGrown();
  void AppendLine(GaebElement* element, std::string_view line);

  void NewTextTarget(GaebObject* owner);
  void SetTextFlags(GaebObject* target, int taColumn, int tbColumn, int markerColumn, int first, int last);
  void StoreFreeText();
  void StampGaebInfo();
  GaebObject* SectionParent() const;

  int Record00();
  int Record01();
  int Record02();
  int Record03or04(const char* party);
  int Record06();
  int Record08();
  int Record10();
  int Record11();
  int Record12();
  int Record20();
  int Record21();
  int Record22or23();
  int Record24();
  int Record25();
  int Record26();
  int Record27();
  int Record28();
  int Record29();
  int Record30();
  int Record31();
  int Record32();
  int Record41();
  int Record42();
  int Record99();
  int RecordT0();
  int RecordT1();
  int RecordT9();

  GaebTree& tree_;
  ProgressSink* sink_;
  std::array<std::string, kImportTextCount> texts_;
  bool seen00_ = false;
  bool seen99_ = false;  // the closing record: without it the file was cut short
  int shares_ = 0;
  long lineCount_ = 0;
  std::array<bool, 100> reportedUndefined_{};
  std::array<bool, 100> reportedDeclined_{};

  std::string line_;

  GaebObject* lv_ = nullptr;
  GaebObject* section_ = nullptr;
  int sectionDepth_ = 0;
  GaebObject* position_ = nullptr;
  GaebObject* surcharge_ = nullptr;
  GaebObject* ausf_ = nullptr;
  GaebObject* target_ = nullptr;
  bool completionClosed_ = true;

  std::string blockFirst_;
  std::string blockText_;
  bool blockStarted_ = false;
  bool freeTextAfter_ = false;

  struct Level {
    GaebObject* glied;
    int length;
  };
  std::vector<Level> levels_;

  // Sections by their OZ in lower case: the first section of that OZ, which is also the
  // first in a depth-first walk because sections are only ever appended.
  std::unordered_map<std::string, GaebObject*> sectionsByOz_;

  std::unordered_map<GaebElement*, std::string> growing_;
  GaebElement* lastGrowing_ = nullptr;
  std::string* lastGrowingText_ = nullptr;
};

}  // namespace kalvora::gaeb90
