// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/TableColumns.h"

#include "document/Pricing.h"
#include "resources/Strings.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::presentation {

namespace {

// Holds the built-in column definitions of the LV table and works out the headers for one
// document. The tree constructor first runs the default one, which loads the headers from the
// string table, and then replaces only the time and share headers that LVInfo affects. The result
// is a snapshot: later changes to the tree do not reach it.
constexpr ColumnAlign L = ColumnAlign::kLeft;
constexpr ColumnAlign R = ColumnAlign::kRight;

// The rows have to stand in the order of the Column enum, since a definition is found by index
// alone. A hidden column's negative width keeps the size it gets when switched on: -70 becomes 70.
constexpr ColumnDefinition kDefinitions[kColumnCount] = {
    {0, 14, ColumnAlign::kFixed},
    {21658, -21, L},  // Typ
    {21659, 21, L},   // Positionsart
    {21660, 21, L},   // G/W
    {21661, -21, L},  // ZZG
    {21662, -21, L},  // ZZA
    {21663, 84, L},   // OZ
    {21664, 280, L},  // Kurztext
    {21665, 70, R},   // Menge
    {21666, -70, R},  // VA-Menge
    {21667, 35, L},   // ME
    {21668, 21, L},   // EP-Aufgl.
    {21669, -70, R},  // EP-Anteil 1 to 6
    {21670, -70, R},
    {21671, -70, R},
    {21672, -70, R},
    {21673, -70, R},
    {21674, -70, R},
    {21675, 70, R},   // Einheitspreis
    {21703, -70, R},  // Stunden/Einh.
    {21688, -70, R},  // Stunden
    {21676, -70, R},  // EP von
    {21677, -70, R},  // EP bis
    {21678, 70, R},   // Gesamtbetrag
    {21679, 35, R},   // Nachlass %
    {21680, 70, R},   // Nachlass abs.
    {21681, 70, R},   // GB nach Nachlass
    {21682, -84, L},  // Stl-Nr.
    {21683, -84, L},  // Tlk-Nr.
    {21684, -21, L},  // Entfällt
    {21685, -21, L},  // Gesperrt
    {21686, -21, L},  // zu bezuschl.
    {21687, -21, L},  // Leitbeschreibung
};

constexpr int kTextMinutesPerUnit = 21739;
constexpr int kTextMinutes = 21740;

}  // namespace

// An index outside the table gives the fixed column, so the array is not read out of bounds.
const ColumnDefinition& DefinitionAt(int index) { return kDefinitions[IsDefinition(index) ? index : 0]; }

TableColumns::TableColumns() {
  for (int i = 0; i < kColumnCount; ++i)
    if (kDefinitions[i].textId) headers_[i] = resources::LoadString(kDefinitions[i].textId);
}

TableColumns::TableColumns(const GaebTree& tree) : TableColumns() {
  const GaebObject* lv = document::FindLV(tree);
  const GaebObject* info = lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
  // Without a header the default texts stay and hasTimes_ remains false.
  if (!info) return;
  const std::string_view timeUnit = info->MemberText(members::LVInfo::BezZeit);
  hasTimes_ = !timeUnit.empty();
  if (EqualsNoCase(timeUnit, "Minuten")) {
    headers_[kColZeit] = resources::LoadString(kTextMinutesPerUnit);
    headers_[kColStunden] = resources::LoadString(kTextMinutes);
  }
  const GaebElement* shares = info->FindMember(members::LVInfo::AnzEPAnteile);
  constexpr MemberId kShareNames[kShareCount] = {members::LVInfo::BezEPAnteil1, members::LVInfo::BezEPAnteil2,
                                                 members::LVInfo::BezEPAnteil3, members::LVInfo::BezEPAnteil4,
                                                 members::LVInfo::BezEPAnteil5, members::LVInfo::BezEPAnteil6};
  // The count only decides whether names are used at all; above zero, all six headers become
  // "name, default header". The loop relies on the six share columns being consecutive in the
  // enum.
  if (shares && shares->Integer() > 0)
    for (int n = 0; n < kShareCount; ++n) {
      std::string& header = headers_[static_cast<std::size_t>(kColEPAnteil1 + n)];
      header = std::string(info->MemberText(kShareNames[n])).append(", ").append(header);
    }
}

const std::string& TableColumns::Header(int definition) const {
  return headers_[IsDefinition(definition) ? definition : 0];
}

}  // namespace kalvora::presentation
