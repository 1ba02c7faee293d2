// SPDX-License-Identifier: GPL-3.0-or-later
// The LV tree as a Qt item model over the document's GAEB tree: one node per object of an
// item kind (presentation::ItemKind), nested as the objects nest. Labels are made when a
// node is first shown, so a large LV costs only the node records until it is scrolled
// through.
#pragma once

#include <QAbstractItemModel>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/Changes.h"
#include "toolbox/GaebTree.h"
#include "ui/TreeLabels.h"

namespace kalvora::ui {

class LvTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit LvTreeModel(QObject* parent = nullptr);
  ~LvTreeModel() override;

  // Removes every node and builds them again from tree.
  void Rebuild(GaebTree& tree);
  // Removes every node (before the tree they point into is emptied).
  void Clear();
  // Labels again for the nodes whose objects (or whose texts: LVInfo, Beschreibung) changed.
  void OnDocumentChanged(const document::ChangeSet& changes);

  // The node of the last LV built, or an invalid index.
  QModelIndex LastLv() const;
  QModelIndex IndexOfObject(const GaebObject* object) const;
  GaebObject* ObjectAt(const QModelIndex& index) const;
  presentation::ItemKind KindAt(const QModelIndex& index) const;
  QString LabelAt(const QModelIndex& index) const;
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  // Nodes are numbered in document order (0 to NodeCount() - 1), for walks over all of
  // them; -1 for an invalid index.
  int NumberOf(const QModelIndex& index) const;
  QModelIndex IndexOfNumber(int number) const;
  GaebObject* ObjectOfNumber(int number) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct Node {
    GaebObject* object = nullptr;
    Node* parent = nullptr;
    int row = 0;
    int number = 0;
    presentation::ItemKind kind = presentation::ItemKind::kNone;
    std::vector<Node*> children;
    mutable QString label;
    mutable bool labelled = false;
  };
  class Builder;
  Node* NodeOf(const QModelIndex& index) const { return static_cast<Node*>(index.internalPointer()); }
  QModelIndex IndexOf(Node* node) const;

  // The node showing object, or the node whose label shows it (an LV's LVInfo, the
  // Beschreibung of a position or note); null when none does.
  Node* LabelNodeOf(const GaebObject* object) const;

  std::deque<Node> nodes_;
  std::unordered_map<const GaebObject*, Node*> byObject_;
  std::vector<Node*> roots_;
  Node* lastLv_ = nullptr;
  std::unique_ptr<LabelMaker> labels_;
  std::vector<QIcon> icons_;
};

}  // namespace kalvora::ui
