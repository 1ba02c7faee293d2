// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LvTreeView.h"

#include <QAction>
#include <QHeaderView>

#include "presentation/EmptyPrice.h"
#include "presentation/Find.h"
#include "ui/Commands.h"
#include "ui/LvTableView.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

LvTreeView::LvTreeView(MainWindow& frame, document::BidDocument& doc, QWidget* parent)
    : QTreeView(parent), frame_(frame), doc_(doc) {
  setObjectName("CLeftView");
  setModel(&model_);
  setHeaderHidden(true);
  // Lets Qt measure one row in place of all of them, which matters for an LV with many nodes.
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setIconSize(QSize(16, 15));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  // The column grows with the labels shown, so a narrow pane scrolls sideways and does not cut
  // them short.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { OnCurrentChanged(current); });
  CreateWalkActions();
}

// Makes two groups of actions. The first eight ask the active view before the tree walks; the four
// frame keys go straight to the tree's walk. CreateActions in the window picks all of them up
// through WalkActions.
void LvTreeView::CreateWalkActions() {
  using C = Command;
  for (Command id : {C::kNextPosition, C::kPreviousPosition, C::kNextGroup, C::kPreviousGroup, C::kNextEmptyPriceMenu,
                     C::kPreviousEmptyPriceMenu, C::kNextEmptyPrice, C::kPreviousEmptyPrice}) {
    walks_[id] = MakeAction(id, this);
    connect(walks_[id], &QAction::triggered, this, [this, id] {
      // With the tree active, ViewTakes already runs this tree's OnCommand and returns true, so
      // the walk is not made twice. With the right pane active, the tree walks only if that view
      // declines.
      if (!frame_.ViewTakes(id)) OnCommand(id);
    });
  }
  const std::pair<Command, Command> frameKeys[] = {{C::kDownFrame, C::kNextPosition},
                                                   {C::kUpFrame, C::kPreviousPosition},
                                                   {C::kPageDownFrame, C::kNextGroup},
                                                   {C::kPageUpFrame, C::kPreviousGroup}};
  for (const auto& [key, walk] : frameKeys) {
    walks_[key] = MakeAction(key, this);
    connect(walks_[key], &QAction::triggered, this, [this, walk] { OnCommand(walk); });
  }
  for (auto& [id, action] : walks_) action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

// Clears first under clearing_, so that no change of the current node during the removal reaches
// the window. Selecting the last LV then emits CurrentItemChanged, which makes the window show it.
void LvTreeView::Rebuild() {
  Clear();
  model_.Rebuild(doc_.Tree());
  // Every LV stands open; the last one is selected, which shows its view.
  for (int row = 0; row < model_.rowCount(); ++row) {
    QModelIndex i = model_.index(row, 0);
    if (model_.KindAt(i) == presentation::ItemKind::kLV) expand(i);
  }
  if (model_.rowCount() > 0) expand(model_.index(0, 0));
  QModelIndex lv = model_.LastLv();
  if (lv.isValid()) {
    expand(lv);
    Select(lv);
  }
}

void LvTreeView::Clear() {
  clearing_ = true;
  model_.Clear();
  clearing_ = false;
}

// Sends the current node through OnCurrentChanged by hand, since setting the same index again
// would emit nothing.
void LvTreeView::ReselectCurrent() {
  QModelIndex current = currentIndex();
  if (current.isValid()) OnCurrentChanged(current);
}

// Returns false and leaves the selection alone when the object has no node. Otherwise the
// enclosing nodes are opened before the node is selected and scrolled to.
bool LvTreeView::SelectObject(const GaebObject* object) {
  QModelIndex i = model_.IndexOfObject(object);
  if (!i.isValid()) return false;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
  Select(i);
  return true;
}

QString LvTreeView::SelectedLabel() const { return model_.LabelAt(currentIndex()); }

void LvTreeView::Select(const QModelIndex& index) {
  setCurrentIndex(index);
  scrollTo(index);
}

presentation::ItemKind LvTreeView::KindAt(const QModelIndex& index) const {
  // A node labelled exactly as the general data (an LV of that name without a label text)
  // stands for them too, in either mode.
  if (model_.LabelAt(index) == QString::fromStdString(GeneralLabel())) return presentation::ItemKind::kGeneral;
  const GaebObject* o = model_.ObjectAt(index);
  return o ? presentation::ItemKindOf(*o) : presentation::ItemKind::kNone;
}

void LvTreeView::OnCurrentChanged(const QModelIndex& current) {
  // While the tree follows the table or empties, a change of the current node must not make the
  // window switch views.
  if (following_ || clearing_ || !current.isValid()) return;
  // While the window fills the table for this node, the table may report its own current row.
  // Follow sees handling_ and leaves the tree where the user put it.
  handling_ = true;
  emit CurrentItemChanged(model_.ObjectAt(current), KindAt(current));
  handling_ = false;
}

bool LvTreeView::OnCommand(Command id) {
  switch (id) {
    case Command::kNextPosition: NextPosition(); return true;
    case Command::kPreviousPosition: PreviousPosition(); return true;
    case Command::kNextGroup: NextGroup(); return true;
    case Command::kPreviousGroup: PreviousGroup(); return true;
    case Command::kNextEmptyPriceMenu:
    case Command::kNextEmptyPrice: EmptyPrice(true); return true;
    case Command::kPreviousEmptyPriceMenu:
    case Command::kPreviousEmptyPrice: EmptyPrice(false); return true;
    // The tree is the printed view of the window: the print command sends it these.
    case Command::kPrint: frame_.Printing().Print(); return true;
    case Command::kPrintPreview: frame_.Printing().Preview(); return true;
    default: return false;
  }
}

// Whatever has an object and is not section-like counts as a position here, so the position walk
// can also stop on other kinds of entry.
bool LvTreeView::IsPosition(const QModelIndex& index) const {
  return model_.ObjectAt(index) && !IsSectionLike(model_.KindAt(index));
}

bool LvTreeView::IsGroup(const QModelIndex& index) const {
  return model_.ObjectAt(index) && IsSectionLike(model_.KindAt(index));
}

// Next node in display order, opening the node left on the way so that the walk descends
// into collapsed sections.
QModelIndex LvTreeView::StepDown(const QModelIndex& from) {
  expand(from);
  return indexBelow(from);
}

// Previous node in display order. Collapsed nodes above are opened down to their last
// descendant, so the walk meets the nodes of a collapsed section in the order shown.
QModelIndex LvTreeView::StepUp(const QModelIndex& from) {
  QModelIndex above = indexAbove(from);
  // One pass per collapsed level. If A above is closed and its last child B is closed too, the
  // first pass opens A and finds B, the second opens B and finds its last child.
  while (above.isValid() && model_.hasChildren(above) && !isExpanded(above)) {
    expand(above);
    above = indexAbove(from);
  }
  return above;
}

// Selects each node it passes, so the window shows them on the way. With no further position
// below, the walk ends on the last node it reached and not back where it began.
void LvTreeView::NextPosition() {
  setFocus();
  for (QModelIndex i = currentIndex(); i.isValid();) {
    i = StepDown(i);
    if (!i.isValid()) break;
    Select(i);
    if (IsPosition(i)) break;
  }
  emit WalkEnded();
}

void LvTreeView::PreviousPosition() {
  setFocus();
  for (QModelIndex i = currentIndex(); i.isValid();) {
    i = StepUp(i);
    if (!i.isValid()) break;
    Select(i);
    if (IsPosition(i)) break;
  }
  emit WalkEnded();
}

// Unlike NextPosition it selects only the group it finds. With none below, the current node stays,
// though the nodes passed have been opened.
void LvTreeView::NextGroup() {
  setFocus();
  for (QModelIndex i = StepDown(currentIndex()); i.isValid(); i = StepDown(i))
    if (IsGroup(i)) {
      Select(i);
      break;
    }
  emit WalkEnded();
}

void LvTreeView::PreviousGroup() {
  setFocus();
  for (QModelIndex i = StepUp(currentIndex()); i.isValid(); i = StepUp(i))
    if (IsGroup(i)) {
      Select(i);
      break;
    }
  emit WalkEnded();
}

// Walks by node number and not by visible rows, so closed sections are searched without being
// opened. Found leaves it to the window to show the object; the status text follows in either
// case.
void LvTreeView::EmptyPrice(bool forward) {
  const presentation::PriceStep step =
      presentation::StepToNext(model_.NodeCount(), model_.NumberOf(currentIndex()), forward, false, [this](int n) {
        const GaebObject* o = model_.ObjectOfNumber(n);
        return o && presentation::AwaitsPrice(*o);
      });
  if (GaebObject* found = model_.ObjectOfNumber(step.index))
    emit Found(found);
  else
    emit WalkEnded();
  ShowStatus(this, EmptyPriceMessage(step, forward));
}

// Uses the same stepping as EmptyPrice, starting from the current node. The query is folded once
// before the walk, and the node of the general data is passed over. An empty result leaves the
// current node alone and returns false.
bool LvTreeView::Find(const QString& query, bool forward) {
  const std::string folded = presentation::FoldedQuery(FromQ(query));
  const presentation::PriceStep step = presentation::StepToNext(
      model_.NodeCount(), model_.NumberOf(currentIndex()), forward, false, [this, &folded](int n) {
        GaebObject* o = model_.ObjectOfNumber(n);
        return o && model_.KindAt(model_.IndexOfNumber(n)) != presentation::ItemKind::kGeneral &&
               presentation::FindsText(*o, folded);
      });
  GaebObject* found = model_.ObjectOfNumber(step.index);
  if (!found) {
    ShowStatus(this, UiText(UiTextId::kNotFound).replace("%s", query));
    return false;
  }
  emit Found(found);
  ShowStatus(this, step.wrapped ? UiText(forward ? UiTextId::kFindWrappedToStart : UiTextId::kFindWrappedToEnd)
                                : UiText(UiTextId::kReady));
  return true;
}

// Stops the circle between table and tree: a new table row moves the tree, and without following_
// that move would make the window fill the table again.
void LvTreeView::Follow(const GaebObject* object) {
  if (following_ || handling_ || !object) return;
  const QModelIndex i = model_.IndexOfObject(object);
  if (!i.isValid() || i == currentIndex()) return;
  following_ = true;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
  following_ = false;
}

}  // namespace kalvora::ui
