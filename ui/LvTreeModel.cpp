// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LvTreeModel.h"

#include <QIcon>
#include <QTextDocument>

#include "toolbox/catalogue/TypeIds.h"
#include "ui/Icons.h"
#include "ui/QtText.h"

namespace kalvora::ui {

using presentation::ItemKind;

// Walks the GAEB tree in document order and files a node for every object of an item kind
// under the nearest enclosing object that has one.
class LvTreeModel::Builder : public TreeHandler {
 public:
  explicit Builder(LvTreeModel& model) : model_(model) {}

  // Comments and plain elements get no node, so only whole objects shape the tree.
  int OnComment(GaebObject&, const std::string&) override { return 0; }
  int OnElement(GaebElement&, const std::string&) override { return 0; }

  // Makes the node when the object begins, which gives rows and numbers document order: an object
  // is numbered before whatever lies inside it. The object pointer and the byObject_ entry follow
  // in OnEndObject, so during the walk an open node has neither.
  int OnBeginObject(GaebObject& object, const std::string&) override {
    const ItemKind kind = presentation::ItemKindOf(object);
    if (kind == ItemKind::kNone) return 0;
    Node* node = Insert(kind);
    if (kind == ItemKind::kGeneral) {
      // The general data stay a leaf: what lies below the top object stands at the root.
      node->object = &object;
      model_.byObject_.emplace(&object, node);
      return 0;
    }
    Push(node);
    return 0;
  }

  // Takes back the Push of OnBeginObject, so both must leave out the same kinds. The general data
  // were not pushed; popping for them would close the node around them.
  int OnEndObject(GaebObject& object, const std::string&) override {
    const ItemKind kind = presentation::ItemKindOf(object);
    if (kind == ItemKind::kNone || kind == ItemKind::kGeneral || depth_ < 0) return 0;
    Node* node = stack_[static_cast<std::size_t>(depth_)];
    node->object = &object;
    model_.byObject_.emplace(&object, node);
    // Set anew at the end of each LV, so the last one to end is what LastLv gives.
    if (kind == ItemKind::kLV) model_.lastLv_ = node;
    --depth_;
    return 0;
  }

 private:
  // The stack holds 1000 entries; deeper levels overwrite the innermost one.
  static constexpr int kMaxDepth = 1000;

  Node* Insert(ItemKind kind) {
    // A deque leaves its elements where they are when it grows at the end. The stack, the children
    // lists and the model indexes all hold raw Node pointers and depend on that.
    Node& node = model_.nodes_.emplace_back();
    // The number is the node's position in nodes_, which IndexOfNumber and ObjectOfNumber use
    // directly: the third node made gets 2.
    node.number = static_cast<int>(model_.nodes_.size()) - 1;
    node.kind = kind;
    node.parent = depth_ >= 0 ? stack_[static_cast<std::size_t>(depth_)] : nullptr;
    std::vector<Node*>& siblings = node.parent ? node.parent->children : model_.roots_;
    node.row = static_cast<int>(siblings.size());
    siblings.push_back(&node);
    return &node;
  }

  void Push(Node* node) {
    if (++depth_ >= kMaxDepth) depth_ = kMaxDepth - 1;
    if (stack_.size() <= static_cast<std::size_t>(depth_)) stack_.resize(static_cast<std::size_t>(depth_) + 1);
    stack_[static_cast<std::size_t>(depth_)] = node;
  }

  LvTreeModel& model_;
  std::vector<Node*> stack_;
  // The slot of the innermost open node. At -1 none is open, and Insert files the next node among
  // the roots.
  int depth_ = -1;
};

LvTreeModel::LvTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  // Loads the even images 0 to 14 into eight places, so image 6 lies at icons_[3]. The decoration
  // role in data() halves the image number in the same way; the two must change together.
  for (int image = 0; image < 16; image += 2) icons_.push_back(TreeIcon(image));
}

LvTreeModel::~LvTreeModel() = default;

// The nodes may go only between beginResetModel and endResetModel, because the indexes views hold
// point at them. The new nodes keep pointers into tree for labels made later, so tree's objects
// must live until Clear or the next Rebuild.
void LvTreeModel::Rebuild(GaebTree& tree) {
  beginResetModel();
  nodes_.clear();
  roots_.clear();
  byObject_.clear();
  lastLv_ = nullptr;
  labels_ = std::make_unique<LabelMaker>(tree);
  Builder builder(*this);
  tree.Traverse(builder);
  endResetModel();
}

void LvTreeModel::Clear() {
  beginResetModel();
  nodes_.clear();
  roots_.clear();
  byObject_.clear();
  lastLv_ = nullptr;
  labels_.reset();
  endResetModel();
}

// Looks at the object itself and then at its parent, no further. A change in an LVInfo without a
// node of its own is thus found at the LV above it; other objects without a node give null.
LvTreeModel::Node* LvTreeModel::LabelNodeOf(const GaebObject* object) const {
  for (int up = 0; object && up < 2; ++up, object = object->Parent()) {
    auto it = byObject_.find(object);
    if (it != byObject_.end()) return it->second;
    // Only a few objects are shown in the label of the node above them.
    if (object->TypeId() != kTypeLVInfo && object->TypeId() != kTypeBeschreibung) return nullptr;
  }
  return nullptr;
}

void LvTreeModel::OnDocumentChanged(const document::ChangeSet& changes) {
  const Node* last = nullptr;
  for (const document::FieldChange& f : changes.fields) {
    Node* node = LabelNodeOf(f.object);
    // Skips repeats that follow one another. Fields of nodes A, A, B, A give three signals, which
    // costs a repaint but leaves the labels right.
    if (!node || node == last) continue;
    last = node;
    // Only marks the label as stale. LabelAt makes it again when a view next asks, so the mark
    // must come before dataChanged.
    node->labelled = false;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::ToolTipRole});
  }
}

// A null node gives the invalid index, which is how parent() reports that a node stands at the
// root.
QModelIndex LvTreeModel::IndexOf(Node* node) const { return node ? createIndex(node->row, 0, node) : QModelIndex(); }

QModelIndex LvTreeModel::LastLv() const { return IndexOf(lastLv_); }

QModelIndex LvTreeModel::IndexOfObject(const GaebObject* object) const {
  auto it = object ? byObject_.find(object) : byObject_.end();
  return it == byObject_.end() ? QModelIndex() : IndexOf(it->second);
}

GaebObject* LvTreeModel::ObjectAt(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->object : nullptr;
}

int LvTreeModel::NumberOf(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->number : -1; }

// Numbers out of range, such as the -1 that NumberOf gives for no current node, come back as an
// invalid index.
QModelIndex LvTreeModel::IndexOfNumber(int number) const {
  if (number < 0 || number >= NodeCount()) return QModelIndex();
  return IndexOf(const_cast<Node*>(&nodes_[static_cast<std::size_t>(number)]));
}

GaebObject* LvTreeModel::ObjectOfNumber(int number) const {
  return number >= 0 && number < NodeCount() ? nodes_[static_cast<std::size_t>(number)].object : nullptr;
}

ItemKind LvTreeModel::KindAt(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->kind : ItemKind::kNone;
}

QString LvTreeModel::LabelAt(const QModelIndex& index) const {
  if (!index.isValid()) return QString();
  const Node* node = NodeOf(index);
  if (!node->labelled) {
    node->label = node->object && labels_ ? ToQ(labels_->Label(*node->object, node->kind)) : QString();
    // Set for an empty label too, so that a node without text is not worked out again at each
    // repaint.
    node->labelled = true;
  }
  return node->label;
}

QModelIndex LvTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  const std::vector<Node*>& list = parent.isValid() ? NodeOf(parent)->children : roots_;
  if (row >= static_cast<int>(list.size())) return QModelIndex();
  return createIndex(row, 0, list[static_cast<std::size_t>(row)]);
}

QModelIndex LvTreeModel::parent(const QModelIndex& child) const {
  return child.isValid() ? IndexOf(NodeOf(child)->parent) : QModelIndex();
}

int LvTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as Qt expects of a tree model.
  if (parent.column() > 0) return 0;
  return static_cast<int>(parent.isValid() ? NodeOf(parent)->children.size() : roots_.size());
}

int LvTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool LvTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant LvTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return LabelAt(index);  // a view's item shows plain text
    // A tool tip that looks like markup is shown as markup; the tender's text never is.
    case Qt::ToolTipRole: return Qt::convertFromPlainText(LabelAt(index), Qt::WhiteSpaceNormal);
    case Qt::DecorationRole: return icons_[static_cast<std::size_t>(ImageOf(NodeOf(index)->kind) / 2)];
    default: return QVariant();
  }
}

}  // namespace kalvora::ui
