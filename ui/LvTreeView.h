// SPDX-License-Identifier: GPL-3.0-or-later
// The left pane: the LV tree over the document, the current node told as its object and kind
// (the window shows the view for it) and the eight navigation walks.
#pragma once

#include <QTreeView>
#include <map>

#include "document/BidDocument.h"
#include "presentation/ItemKind.h"
#include "ui/CommandTarget.h"
#include "ui/LvTreeModel.h"

namespace kalvora::ui {

class MainWindow;

class LvTreeView : public QTreeView, public CommandTarget {
  Q_OBJECT
 public:
  LvTreeView(MainWindow& frame, document::BidDocument& doc, QWidget* parent);

  // Rebuilds the tree; the last LV ends up expanded and selected.
  void Rebuild();
  // Removes every node: the document is about to empty or replace its tree.
  void Clear();
  // Tells the current node again (after a table-mode change).
  void ReselectCurrent();
  // Selects the node of object (nothing when it has none).
  bool SelectObject(const GaebObject* object);
  // Marks the node of object as current without selecting it: the tree follows the table's
  // current row while the table keeps showing what it shows.
  void Follow(const GaebObject* object);

  bool OnCommand(Command id) override;
  // The walks as the tree's own actions: next and previous position, group and empty price
  // (menu items and F4/Shift+F4; the view in use takes them first, so that the table walks
  // its rows), and Alt with the arrow and page keys, which always walk the tree. The window
  // puts them into its menu and tool bar and says where their keys work.
  const std::map<Command, QAction*>& WalkActions() const { return walks_; }

  LvTreeModel& Model() { return model_; }
  QString SelectedLabel() const;

  // The navigation commands; each ends with WalkEnded.
  void NextPosition();
  void PreviousPosition();
  void NextGroup();
  void PreviousGroup();
  // To the next (previous) object that awaits a price, wrapping round: Found with it (the
  // window shows it where it is priced), WalkEnded when there is none.
  void EmptyPrice(bool forward);
  // To the next (previous) node whose OZ or texts hold the query, wrapping round (Found);
  // the status bar says when nothing holds it or the search wrapped.
  bool Find(const QString& query, bool forward);

 signals:
  // A node became current through the user or a walk (not while the tree follows the table
  // or empties): its object (null for a node without one) and what that object is.
  void CurrentItemChanged(GaebObject* object, presentation::ItemKind kind);
  // A walk through the nodes ended, whether it moved or not: the work goes on in the right
  // pane.
  void WalkEnded();
  // The empty-price walk or the search found object (a node of this tree).
  void Found(const GaebObject* object);

 private:
  void OnCurrentChanged(const QModelIndex& current);
  void Select(const QModelIndex& index);
  QModelIndex StepDown(const QModelIndex& from);
  QModelIndex StepUp(const QModelIndex& from);
  bool IsPosition(const QModelIndex& index) const;
  bool IsGroup(const QModelIndex& index) const;
  presentation::ItemKind KindAt(const QModelIndex& index) const;

  void CreateWalkActions();

  MainWindow& frame_;
  std::map<Command, QAction*> walks_;
  document::BidDocument& doc_;
  LvTreeModel model_;
  bool clearing_ = false;
  bool following_ = false;  // the current node moves with the table, nothing is selected
  bool handling_ = false;   // while the current node is told
};

}  // namespace kalvora::ui
