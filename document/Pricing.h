// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of a bid: position totals (GB) from quantity, unit price and discount, the
// hours of a position, surcharge positions, section sums with discount and lump sum, and the
// LV totals. Every operation works on the elements of the tree and writes its results back
// as decimal text with a comma.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

// The LV of the tree's award (Vergabe.LV), or null.
GaebObject* FindLV(const GaebNode& anyNode);

// A Position or ZuschlPosition that is left out of the totals: removed (Entf, when checked),
// an alternative that was not awarded, a base position whose alternative was awarded, or a
// contingency position without total (Bedarf "E", when checked).
bool IsPositionExcluded(const GaebObject& p, bool checkEntf, bool checkBedarf);
// A section that is an alternative not awarded, or a base section whose alternative was.
bool IsSectionExcluded(const GaebObject& s);
// A position "counts" when it is not excluded with both checks on.
inline bool PositionCounts(const GaebObject& p) { return !IsPositionExcluded(p, true, true); }
// A section counts when it is neither removed (Entf "J") nor excluded.
bool SectionCounts(const GaebObject& s);
// False when node or one of the sections enclosing it (up to the LV) is excluded.
bool IsPricedContext(const GaebNode& node);

// The totals of a position from its inputs: before the discount Round2(EP × Menge), after
// it that minus the discount rounded to the cent; each invalid when an input is no number
// or it does not fit GB (N 14.2). The recalculation and the forms' preview use them both.
struct PositionTotals {
  Decimal base;
  Decimal gb;
};
PositionTotals TotalsOf(const Decimal& ep, const Decimal& menge, const Decimal& discountPercent);

// Writes _GBvorNachlass, GB and _Stunden of a Position.
void RecalcPosition(GaebObject& p);
// Writes GBZuschl and GB of a ZuschlPosition from its siblings as they stand.
void RecalcSurcharge(GaebObject& z);
// Every ZuschlPosition among the siblings of node (node included), in list order, when
// node's parent is a section or the LV. The siblings are walked once for all of them.
void RecalcSurchargesOf(GaebNode& node);
// The positions of an LV by OZ, for the kind "P" lookups of many operations in a row; it
// answers as FindPositionByOZ and stays valid while no position is added, removed or given
// another OZ.
class PositionIndex;
struct PositionIndexDeleter {
  void operator()(PositionIndex* index) const;
};
using PositionIndexPtr = std::unique_ptr<PositionIndex, PositionIndexDeleter>;
PositionIndexPtr MakePositionIndex(const GaebNode& anyNode);
// What FindPositionByOZ finds, through the index.
GaebObject* FindPosition(PositionIndex& index, std::string_view oz);
// RecalcSurchargesOf with a lasting index.
void RecalcSurchargesOf(GaebNode& node, PositionIndex& index);
// RecalcSurchargesOf for each of nodes, with one OZ index for all of them.
void RecalcSurchargesOfEach(const std::vector<GaebNode*>& nodes);
// Every position and every surcharge position of the LV.
void RecalcAll(GaebTree& tree);

// Sum of the GB of the counted positions from first on (others get an empty GB), rounded.
// Every sum is invalid when an amount it adds is no number or could not be computed (an
// empty GB of a counted position whose EP, Menge or NachlassProz is no number); a result
// that is invalid or does not fit its field (N 14.2) is stored as an empty element.
Decimal SumPositions(GaebObject* first);
// Sum of the GB of the counted surcharge positions from first on, rounded.
Decimal SumSurcharges(GaebObject* first);
// SummeNachNL of a section from its Summe and discount.
void SectionDiscount(GaebObject& s);
// Summe and SummeNachNL of every section of the chain from first on and below; returns the
// total the chain adds to its parent (lump sums replace, excluded sections add nothing).
Decimal SectionChainTotal(GaebObject* first);
// The same for one section, for its form: its surcharge positions are not recalculated and
// the result is its lump sum or discounted sum, whether or not it counts.
Decimal SectionTotal(GaebObject& s);
// Sections, direct positions and direct surcharge positions of an LV.
Decimal LvSum(GaebObject& lv);
// LVInfo.Summe and LVInfo.SummeNachNL; false (and nothing written) without Vergabe, LV
// and LVInfo.
bool ComputeLvTotals(GaebTree& tree);

// What ComputeLvTotals writes, kept beside a tree that is only read (the printed report):
// Summe and SummeNachNL of the sections and of LVInfo, GBZuschl and GB of the surcharge
// positions in sections, the emptied GB of positions that do not count. The same walk with
// the same rounding works them out; only where it puts them differs.
class ComputedTotals {
 public:
  // The text of the member once the totals are computed: the one worked out where the
  // computation writes it, else the stored one.
  std::string_view Text(const GaebObject& o, MemberId member) const;
  // VatAmount, GrossAmountText and PercentDiscount of a totals object (LVInfo or a section)
  // on those texts.
  Decimal VatAmount(const GaebObject& totals, const Decimal& ratePercent) const;
  std::string GrossAmountText(const GaebObject& totals, const Decimal& ratePercent) const;
  Decimal PercentDiscount(const GaebObject& totals) const;

  // The computation's side: the text worked out for the member (null when none), and
  // putting one.
  const std::string* Find(const GaebObject& o, MemberId member) const;
  void Put(const GaebObject& o, MemberId member, std::string_view text);

 private:
  // Of a section or LVInfo Summe and SummeNachNL, of an item GBZuschl and GB.
  std::unordered_map<const GaebObject*, std::array<std::optional<std::string>, 2>> texts_;
};
// ComputeLvTotals worked out into totals, the tree left as it is; false (and totals left
// empty) without Vergabe, LV and LVInfo.
bool ComputeLvTotals(const GaebTree& tree, ComputedTotals& totals);

// RecalcAll followed by ComputeLvTotals, as the export and the command line run them, with
// one OZ index for both steps. Returns what ComputeLvTotals returns.
bool RecalcAllAndTotals(GaebTree& tree);

// The discount rules on a sum. A section takes its percentage off unrounded; the LV rounds
// the discount amount (DiscountOf) first. An absolute discount is taken off as it stands.
Decimal SectionAfterPercent(const Decimal& sum, const Decimal& percent);
Decimal DiscountOf(const Decimal& sum, const Decimal& percent);
Decimal LvAfterPercent(const Decimal& sum, const Decimal& percent);
Decimal AfterAbsolute(const Decimal& sum, const Decimal& amount);
// The VAT on a base at a rate in percent, rounded, and base plus that VAT.
Decimal VatOf(const Decimal& base, const Decimal& rate);
inline Decimal GrossOf(const Decimal& base, const Decimal& rate) { return VatOf(base, rate) + base; }

// The sums of an edit, once the sections below the one it changed are current: Summe and
// SummeNachNL of one section from its own lists and the totals its child sections hold (no
// walk below them), and the LV sum likewise. They give what the full walk gives when every
// section below is as the full walk leaves it.
void SectionSumFromChildTotals(GaebObject& s);
Decimal LvSumFromSectionTotals(GaebObject& lv);
// LVInfo.Summe and LVInfo.SummeNachNL from the LV sum (discount by percentage, else by
// amount).
void WriteLvTotals(GaebObject& info, const Decimal& lvSum);

// An amount of the LV that the bid cannot carry: a stored text that is no number, a number
// too large for its field (N digits.decimals: at most `digits` characters), or a result
// that could not be computed although its own inputs are numbers (it does not fit its
// field; it is left empty).
enum class AmountFault { kNoNumber, kTooLarge, kNotComputed };
struct AmountProblem {
  const GaebObject* item;  // Position, ZuschlPosition, LVBereich or LVInfo
  std::string field;       // the element's name ("EP"); a sub-description's or partial
                           // quantity's element is named on its position
  std::string text;        // the stored text
  AmountFault fault;
  int digits;  // of the field
};
// Every such amount below the LV, in the order of the D84 check (each section's child
// sections, positions, surcharge positions; then the LV's own), the totals of LVInfo last.
// Changes nothing. A position's own total is worked out from its inputs; the totals of
// surcharge positions, sections and the LV only when the tree is as RecalcAllAndTotals
// leaves it (recalculated), since before that an empty total may just not be computed yet.
std::vector<AmountProblem> FindAmountProblems(const GaebTree& tree, bool recalculated);

// The VAT rate of a bid whose LV names none, until the user sets another default: the
// German standard rate.
inline constexpr const char* kFallbackVatRate = "19,00";

// VAT and gross of a totals object (LVInfo or a section): the base is SummePsch when set,
// else SummeNachNL; the rate is the object's USt, or the one given.
// An empty SummeNachNL (one that could not be computed) gives no base: invalid, and the
// gross text is empty.
Decimal VatBase(const GaebObject& totals);
Decimal VatAmount(const GaebObject& totals);
Decimal VatAmount(const GaebObject& totals, const Decimal& ratePercent);
std::string GrossAmountText(const GaebObject& totals);
std::string GrossAmountText(const GaebObject& totals, const Decimal& ratePercent);
// The discount NachlassProz takes off Summe, rounded to the cent.
Decimal PercentDiscount(const GaebObject& totals);

// The first Position of the LV whose OZ equals oz ignoring case: the LV's own positions
// first, then each section's positions before its child sections.
GaebObject* FindPositionByOZ(const GaebNode& start, std::string_view oz);

// A change of the time unit: times are multiplied by `multiply` and divided by `divide`.
struct TimeScale {
  int multiply = 1;
  int divide = 1;
};
// Scales the Zeit of every Position below node (a change of the time unit between hours
// and minutes), rounded to the decimals of Zeit by the rounding rule.
void ScaleTimes(GaebObject& node, const TimeScale& scale);
// The time unit as LVInfo.BezZeit stores it: "Stunden", "Minuten" (typed in any case, blanks
// around ignored) or ""; nothing for any other text.
std::optional<std::string> NormalizeTimeUnit(std::string_view text);
// How the times of the LV are scaled when its unit changes: × 60 from hours to minutes,
// ÷ 60 back, else unchanged.
TimeScale TimeScaleFactor(std::string_view from, std::string_view to);

}  // namespace kalvora::document
