// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a bidder's entry reaches the tree: every form field and table cell calls an
// edit operation here, which checks the typed text, writes the element, recalculates what
// the pricing rules make depend on it (the position, the surcharge positions of its list,
// the enclosing sums, the LV totals), tells its change sink (the document, which tells its
// observers) exactly which values changed, and hands an undoable command to its undo sink. What changed is what
// the tree's journal saw written while the edit ran (toolbox/ValueJournal.h), so no list
// here restates what the pricing writes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/Changes.h"
#include "document/Pricing.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

enum class EditStatus {
  kChanged,          // written, recalculated and reported
  kUnchanged,        // the field holds that value already; nothing happened
  kInvalidNumber,    // refused: the text is no number (InvalidNumberMessage); nothing changed
  kInvalidTimeUnit,  // refused: not "Stunden", "Minuten" or empty (InvalidTimeUnitMessage)
  kNotEditable,      // refused: the field cannot be edited in this object (IsEditable)
};

// One edit that can be taken back and done again, with everything its recalculation wrote.
// Undo and redo restore the recorded values exactly, so the tree is as it was, byte for byte.
class EditCommand {
 public:
  virtual ~EditCommand() = default;
  // What was edited, for the undo menu ("Einheitspreis").
  virtual const std::string& Text() const = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// Where the document puts each edit once it is done: the desktop program's undo stack, or
// the EditHistory below.
class UndoSink {
 public:
  virtual ~UndoSink() = default;
  // The edit is done already; the sink owns it from now on and calls Undo/Redo as asked.
  virtual void Push(std::unique_ptr<EditCommand> command) = 0;
  // The tree was replaced: the edits before refer to objects that are gone.
  virtual void Clear() = 0;
  // The document was saved: the present state is the saved one.
  virtual void SetClean() = 0;
  // Whether an edit pushed here can ever be taken back. Where it cannot (the command line),
  // the editor does not record what a recalculation of the whole LV overwrites.
  virtual bool KeepsEdits() const { return true; }
  // True while the tree is in the state of the last save (or of the load).
  virtual bool IsClean() const = 0;
};

// The sink of a document whose edits nobody can undo: it drops every edit.
class NoUndo : public UndoSink {
 public:
  void Push(std::unique_ptr<EditCommand>) override {}
  void Clear() override {}
  void SetClean() override {}
  bool IsClean() const override { return false; }
  bool KeepsEdits() const override { return false; }
};

// A plain undo history, for the command line and the tests (and the document's default).
class EditHistory : public UndoSink {
 public:
  void Push(std::unique_ptr<EditCommand> command) override;
  void Clear() override;
  void SetClean() override { clean_ = static_cast<long>(next_); }
  bool CanUndo() const { return next_ > 0; }
  bool CanRedo() const { return next_ < commands_.size(); }
  bool Undo();
  bool Redo();
  bool IsClean() const override { return clean_ == static_cast<long>(next_); }
  std::size_t Count() const { return commands_.size(); }

 private:
  std::vector<std::unique_ptr<EditCommand>> commands_;
  std::size_t next_ = 0;  // commands_[0..next_) are done
  long clean_ = 0;        // -1: the clean state can no longer be reached
};

// The message for a refused number ("Die Eingabe ergibt keine gültige Zahl.") with its
// caption ("Fehler"), and the one for a refused time unit; Windows-1252.
std::string InvalidNumberMessage();
std::string InvalidTimeUnitMessage();
std::string EditErrorCaption();

// The text a number field stores: amounts and percentages with two decimals, quantities of
// positions and sub-descriptions with three, always with a decimal comma; an
// empty text stays empty. The text must be valid (IsValidNumberText).
std::string StoredNumberText(const GaebObject& object, MemberId field, std::string_view text);

class Editor {
 public:
  // Works on tree; edits go to undo, what they change is told to changes.
  Editor(GaebTree& tree, UndoSink& undo, ChangeSink& changes);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Whether the field of object can be edited now:
  //  Position: Menge when FrMenge is "J"; EP; EPAnteil n when EPAufgl is "J" and n is at most
  //   LVInfo.AnzEPAnteile; Zeit when LVInfo.BezZeit is set; NachlassProz.
  //  UnterBeschr: Menge and ME when its FrMenge is "J". ZuschlPosition: Zuschlag.
  //  LVBereich: NachlassProz, NachlassAbs, SummePsch. LVInfo: NachlassProz, NachlassAbs,
  //   SummePsch, USt, Name, Bez, BezZeit.
  static bool IsEditable(const GaebObject& object, MemberId field);

  // A number field (see IsEditable). The text is checked with IsValidNumberText and stored
  // as StoredNumberText. Percentage and amount discounts exclude each other: setting one
  // empties the other. An EP component sets EP to the sum of the six components.
  EditStatus SetNumber(GaebObject& object, MemberId field, std::string_view text);
  // A text field without arithmetic: a sub-description's ME, the LV's Name and Bez, a field
  // of the award information (VergabeInfo) or of any object the forms show as text.
  EditStatus SetText(GaebObject& object, MemberId field, std::string_view text);
  // A field of the bidder: a member of AN or of its Adresse. AN and Adresse are created when
  // missing (and removed again by undo); without Vergabe nothing is written.
  EditStatus SetBidderField(MemberId field, std::string_view text);
  // Creates the bidder (AN) and its Adresse when the award has none, as one undoable step.
  void EnsureBidderAddress();
  // LVInfo.BezZeit: "Stunden" or "Minuten" (any case, stored in this form) or empty. From
  // Stunden to Minuten every Zeit is multiplied by 60, the other way by 1/60.
  EditStatus SetTimeUnit(GaebObject& lvInfo, std::string_view text);
  // The long text of a description, as the completion dialog rebuilds it.
  EditStatus SetLongText(GaebObject& description, std::string_view text);

  // Every position, surcharge position and sum of the LV, as the export recalculates them,
  // as one undoable step; observers are told that everything may have changed.
  void RecalculateAll();
  // Whether every total is as RecalculateAll leaves it: it ran, or an edit of money made
  // the totals current, and every edit since kept them so.
  bool TotalsCurrent() const { return consistent_; }

  // Edits between Begin and End form one step of the undo history (a paste, a form's
  // commit); their events still come edit by edit. Groups nest; the outermost names it.
  void BeginGroup(std::string text);
  void EndGroup();

  // The tree was replaced: forget what the editor knows of it.
  void Reset();

 private:
  class Recorder;
  class Command;
  friend class Command;

  EditStatus Apply(std::string text, GaebObject& object, const std::vector<std::pair<MemberId, std::string>>& sets,
                   int recalc);
  void EnsureConsistent(Command& command);
  void RecalcAfter(GaebObject& object, int recalc);
  // The gross sum the file keeps follows the net, at the LV's own rate.
  static void KeepGross(GaebObject& lv);
  void Finish(std::unique_ptr<Command> command);
  void Notify(const ChangeSet& changes);
  const std::vector<GaebObject*>& PartialQuantitySurcharges(std::string_view oz);

  GaebTree& tree_;
  UndoSink& undo_;
  ChangeSink& changes_;
  bool consistent_ = false;  // the LV is as RecalcAllAndTotals leaves it
  bool surchargeIndexBuilt_ = false;
  std::unordered_map<std::string, std::vector<GaebObject*>> surchargesByOz_;  // kind "P", by folded OZ
  PositionIndexPtr positions_;  // kind "P" lookups, kept from edit to edit
  std::unique_ptr<Command> group_;
  int groupDepth_ = 0;
};

}  // namespace kalvora::document
