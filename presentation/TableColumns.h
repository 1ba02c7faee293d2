// SPDX-License-Identifier: GPL-3.0-or-later
// The 33 column definitions of the LV table (header, default width and visibility,
// alignment) and the headers one document gives them: its time unit and the names of its
// unit-price shares.
#pragma once

#include <array>
#include <string>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

enum class ColumnAlign : unsigned char { kLeft, kRight, kFixed };

// The definitions by index. Index 0 is the fixed first column, which shows nothing.
enum Column : int {
  kColFixed = 0,
  kColTyp,
  kColPositionsart,
  kColGW,
  kColZZG,
  kColZZA,
  kColOZ,
  kColKurztext,
  kColMenge,
  kColVAMenge,
  kColME,
  kColEPAufgl,
  kColEPAnteil1,  // to kColEPAnteil1 + 5
  kColEP = kColEPAnteil1 + 6,
  kColZeit,
  kColStunden,
  kColEPVon,
  kColEPBis,
  kColGesamtbetrag,
  kColNachlassProz,
  kColNachlassAbs,
  kColGBNachNachlass,
  kColStlNr,
  kColTlkNr,
  kColEntfaellt,
  kColGesperrt,
  kColZuBezuschl,
  kColLeitbeschreibung,
  kColumnCount
};
static_assert(kColumnCount == 33);
inline constexpr int kShareCount = 6;

// Texts of the table and its column dialog in the string table.
enum TableTextId : int {
  kTextEntfaellt = 21684,
  kTextYes = 21699,
  kTextDialogColumn = 21724,
  kTextDialogOrder = 21725,
  kTextDialogVisible = 21726,
  kTextNo = 21727,
  kTextColumnDialogCaption = 27500,
  kTextColumnDialogStandard = 27501,
  kTextOk = 27502,
  kTextCancel = 27503,
  kTextLeadDescription = 27510,
  kTextSurchargePosition = 27511,
  kTextSubDescription = 27512,
  kTextNote = 27513,
  kTextExecution = 27514,
  kTextFreeText = 27515,
  kTextSurchargeBase = 27516,
  kTextPercent = 27517,
};

struct ColumnDefinition {
  int textId;        // the header in the string table; 0 for the fixed column
  int defaultWidth;  // pixels of a 96 dpi screen; negative: hidden by default
  ColumnAlign align;
};

// The definition with that index (0 to 32).
const ColumnDefinition& DefinitionAt(int index);
inline bool IsDefinition(int index) { return index >= 0 && index < kColumnCount; }

// The headers of the table over one document, and whether its first LV keeps times (BezZeit
// set), which the hours column shows.
class TableColumns {
 public:
  // Default headers, no times, no shares.
  TableColumns();
  // The headers of tree's first LV (defaults when it has none).
  explicit TableColumns(const GaebTree& tree);

  const std::string& Header(int definition) const;
  bool HasTimes() const { return hasTimes_; }

 private:
  std::array<std::string, kColumnCount> headers_;
  bool hasTimes_ = false;
};

}  // namespace kalvora::presentation
