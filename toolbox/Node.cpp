#include "toolbox/Node.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/Rtf.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {
const std::string kEmpty;
}

// ---------------------------------------------------------------------------------------
// GaebNode

GaebNode* GaebNode::ReadElement(Arguments) { return nullptr; }
GaebNode* GaebNode::AttachChild(std::string_view, GaebNode*) { return nullptr; }

bool GaebNode::HasMessages() const { return extra_ && !extra_->messages.empty(); }

int GaebNode::AddMessage(std::string_view text, int severity, int code) {
  RaiseMessage(Root(), this, severity, code, -1, -1, Name(), std::string(text));
  return 1;
}

const std::string& GaebNode::MessageText(int index) const {
  GaebTree* tree = Root();
  return tree ? tree->GetMessageText(index) : kEmpty;
}

const std::vector<MessageRecord>& GaebNode::Messages() const {
  static const std::vector<MessageRecord> none;
  return extra_ ? extra_->messages : none;
}

const std::string& GaebNode::Name() const {
  GaebTree* tree = Root();
  return tree ? tree->Names().Lookup(nameId_) : kEmpty;
}

void GaebNode::SetName(std::string_view name) {
  int id = CatalogueNameId(name);
  if (id < 0) {
    GaebTree* tree = Root();
    id = tree ? tree->Names().Intern(name) : 0;
  }
  nameId_ = id;
}

GaebTree* GaebNode::Root() const {
  const GaebNode* n = this;
  while (n->parent_) {
    if (n->parent_ == n) {
      const_cast<GaebNode*>(n)->parent_ = nullptr;  // a node that is its own parent ends the walk
      break;
    }
    n = n->parent_;
  }
  if (n->TypeId() != kTypeGAEB) return nullptr;
  // Only the tree class is a root; a nested GAEB object always has a parent.
  return static_cast<GaebTree*>(const_cast<GaebObject*>(static_cast<const GaebObject*>(n)));
}

std::string GaebNode::Path() const {
  std::vector<const GaebNode*> chain;
  for (const GaebNode* n = this; n; n = n->parent_) {
    chain.push_back(n);
    if (n->parent_ == n) break;
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GaebNode* n = *it;
    if (!n->parent_ && n->TypeId() == kTypeGAEB) {
      path = "GAEB";
      continue;
    }
    if (!path.empty()) path += '.';
    path += n->Name();
    switch (n->TypeId()) {
      case kTypeKEBereich:
      case kTypeKEElement:
      case kTypeLVBereich:
      case kTypePosition:
      case kTypeZuschlPosition: {
        const GaebElement* first = static_cast<const GaebObject*>(n)->FindMember(0);
        path += '(';
        if (first) path += first->Text();
        path += ')';
        break;
      }
      default: break;
    }
  }
  return path;
}

int GaebNode::Depth() const {
  int d = 1;
  for (const GaebNode* n = parent_; n; n = n->parent_) ++d;
  return d;
}

bool GaebNode::SameKind(const GaebNode* other) const {
  if (other->TypeId() != TypeId()) return false;
  if (IsElement() && elementId_ != 0 && other->elementId_ != elementId_) return false;
  return true;
}

GaebNode* GaebNode::FirstOfKind() const {
  if (!parent_) return nullptr;
  for (GaebNode* n = parent_->FirstChild(); n; n = n->next_)
    if (n->TypeId() == TypeId()) return n;
  return nullptr;
}

GaebNode* GaebNode::NextOfKind() const {
  if (!listed_) return nullptr;
  for (GaebNode* n = next_; n; n = n->next_)
    if (SameKind(n)) return n;
  return nullptr;
}

GaebNode* GaebNode::PreviousOfKind() const {
  if (!listed_) return nullptr;
  for (GaebNode* n = prev_; n; n = n->prev_)
    if (n->TypeId() == TypeId()) return n;
  return nullptr;
}

const std::string& GaebNode::Comment() const { return extra_ ? extra_->comment : kEmpty; }
void GaebNode::SetComment(std::string_view text) { Extra().comment.assign(text); }

NodeExtra& GaebNode::Extra() {
  if (!extra_) extra_ = std::make_unique<NodeExtra>();
  return *extra_;
}

// ---------------------------------------------------------------------------------------
// GaebElement

int GaebElement::Check(int mode) { return CheckValue(mode, 0, parent_); }

unsigned GaebElement::Accept(TreeVisitor& visitor) { return visitor.VisitElement(*this); }
int GaebElement::Traverse(TreeHandler&) { return 0; }

int GaebElement::AllowedValueCount() const {
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  return v ? v->Count() : 0;
}

std::string GaebElement::AllowedValueText(int index) const {
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  if (!v || index < 0 || index >= static_cast<int>(v->texts.size())) return "";
  return v->texts[index];
}

int GaebElement::AllowedValueNumber(int index) const {
  const auto* v = catalogue::FindAllowedValues(parent_ ? parent_->TypeId() : 0, elementId_);
  if (!v || index < 0 || index >= static_cast<int>(v->numbers.size())) return 0;
  return v->numbers[index];
}

void GaebElement::ClearValue() {
  value_.reset();
  ValueChanged();
}

void GaebElement::StoreValue(std::optional<std::string> value) {
  bool append = value.has_value();
  value_ = std::move(value);
  ValueChanged();
  if (append && parent_ && !listed_) parent_->AppendChild(this);
}

int GaebElement::SetText(std::optional<std::string_view> text) {
  if (!text) {
    ClearValue();
    return 1;
  }
  if (type_->kind == KindDate && !text->empty()) {
    StoreValue(NormalizeDate(*text));
  } else {
    StoreValue(std::string(*text));
  }
  return 1;
}

int GaebElement::SetTextMoved(std::string&& text) {
  if (type_->kind == KindDate && !text.empty()) return SetText(std::string_view(text));
  StoreValue(std::move(text));
  return 1;
}

void GaebElement::SetInteger(long long n) {
  if (type_->kind != KindNumber) return;
  SetText(std::to_string(n));
}

void GaebElement::SetReal(double x) {
  if (type_->kind != KindNumber) return;
  int k = type_->decimals < 1 ? 0 : type_->decimals;
  std::string text = FormatFixed(x, k);
  GaebTree* tree = Root();
  if (!tree || tree->decimalComma)
    for (char& c : text)
      if (c == '.') c = ',';
  SetText(text);
}

double GaebElement::Real() const {
  if (type_->kind != KindNumber || !value_) return 0.0;
  std::string copy = *value_;
  for (char& c : copy)
    if (c == ',') c = '.';
  return ParseRealPrefix(copy);
}

long long GaebElement::Integer() const {
  if (type_->kind != KindNumber || !value_) return 0;
  std::string_view v = *value_;
  return ParseIntegerPrefix(v.substr(0, v.find(',')));
}

namespace {
bool IsTrimmed(char c) { return c == ' ' || c == '\r' || c == '\n'; }
}  // namespace

void GaebElement::TrimLeading() {
  if (!value_) return;
  std::size_t i = 0;
  while (i < value_->size() && IsTrimmed((*value_)[i])) ++i;
  if (i) {
    value_->erase(0, i);
    ValueChanged();
  }
}

void GaebElement::TrimTrailing() {
  if (!value_) return;
  std::size_t n = value_->size();
  while (n && IsTrimmed((*value_)[n - 1])) --n;
  if (n != value_->size()) {
    value_->resize(n);
    ValueChanged();
  }
}

LongTextElement::LongTextElement(const ElementType* type) : GaebElement(type) {}
LongTextElement::~LongTextElement() = default;

catalogue::CompletionList& LongTextElement::Completions() {
  if (!completions_) completions_ = std::make_unique<catalogue::CompletionList>(*this);
  return *completions_;
}

void LongTextElement::ValueChanged() {
  if (completions_) completions_->Invalidate();
}

std::unique_ptr<GaebElement> CreateElementOfType(const ElementType* type) {
  if (type->kind == KindLongText) return std::make_unique<LongTextElement>(type);
  return std::make_unique<GaebElement>(type);
}

std::unique_ptr<GaebElement> CreateTextElement(int maxLength) { return CreateElementOfType(TextType(maxLength)); }

std::unique_ptr<GaebElement> CreateNumberElement(int digits, int decimals) {
  return CreateElementOfType(NumberType(digits, decimals));
}

std::string PlainText(const GaebElement& element) {
  std::string_view v = element.Text();
  std::string converted;
  if (IsRtf(v)) {
    while (!v.empty() && (v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
    if (element.Kind() == KindLongText) {
      // A long text keeps its last good conversion: a broken RTF value shows that text.
      std::string& cache = const_cast<LongTextElement&>(static_cast<const LongTextElement&>(element)).PlainCache();
      RtfToText(v, cache, false);
      converted = cache;
    } else {
      RtfToText(v, converted, false);
    }
    v = converted;
  }
  std::string out;
  out.reserve(v.size());
  for (char c : v)
    if (c != '\r' && c != '\n') out.push_back(c);
  std::size_t b = 0, e = out.size();
  while (b < e && out[b] == ' ') ++b;
  while (e > b && out[e - 1] == ' ') --e;
  return out.substr(b, e - b);
}

std::string MultiLineText(const GaebElement& element) {
  std::string_view v = element.Text();
  if (!IsRtf(v)) return std::string(v);
  while (!v.empty() && (v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
  std::string out;
  if (RtfToText(v, out, false) != kRtfOk) return PlainText(element);
  return out;
}

// ---------------------------------------------------------------------------------------
// GaebObject

GaebObject::GaebObject(const catalogue::ClassDef& cls) : cls_(&cls) {
  nameId_ = cls.nameId;
  memberCount_ = static_cast<uint32_t>(cls.members.size());
  std::size_t size = cls.members.size() + cls.children.size();
  if (size) {
    table_ = static_cast<GaebNode**>(nodepool::Allocate(size * sizeof(GaebNode*)));
    std::fill(table_, table_ + size, nullptr);
  }
}

GaebObject::~GaebObject() {
  DestroyChildren();
  for (std::size_t i = memberCount_; i-- > 0;) delete table_[i];
  nodepool::Free(table_, (cls_->members.size() + cls_->children.size()) * sizeof(GaebNode*));
}

int GaebObject::TypeId() const { return cls_->typeId; }

bool GaebObject::IsArgumentObject() const { return cls_->argCount > 0; }

void GaebObject::DestroyChildren() {
  // Last child first: the node pool hands freed nodes out again in the opposite order, so the
  // next tree read gets them in the order this one had, and walks over it stay sequential.
  GaebNode* n = last_;
  first_ = last_ = nullptr;
  while (n) {
    GaebNode* prev = n->prev_;
    n->prev_ = n->next_ = nullptr;
    n->listed_ = false;
    bool member = n->IsElement() && static_cast<GaebElement*>(n)->IsMember();
    if (!member) delete n;
    n = prev;
  }
  firstPrivateObject_ = nullptr;
  firstPrivateElement_ = nullptr;
  for (std::size_t i = 0; i < cls_->children.size(); ++i) SetSlot(i, nullptr);
}

GaebElement* GaebObject::Member(int index) {
  if (index < 0 || index >= static_cast<int>(cls_->members.size())) return nullptr;
  if (!table_[index]) {
    const auto& def = cls_->members[index];
    GaebElement* e = CreateElementOfType(def.type).release();
    e->parent_ = this;
    e->nameId_ = def.nameId;
    e->elementId_ = def.number;
    e->SetMember(true);
    table_[index] = e;
  }
  return MemberPtr(index);
}

GaebElement* GaebObject::Member(std::string_view name) { return Member(cls_->FindMember(name)); }

GaebElement* GaebObject::FindMember(std::string_view name) const { return FindMember(cls_->FindMember(name)); }

bool GaebObject::MemberHasValue(std::string_view name) const {
  const GaebElement* e = FindMember(name);
  return e && !e->IsEmpty();
}

const std::string& GaebObject::MemberText(std::string_view name) const {
  const GaebElement* e = FindMember(name);
  return e ? e->Text() : kEmpty;
}

int GaebObject::MemberIndex(std::string_view name) const { return cls_->FindMember(name); }

int GaebObject::KindIndex(std::string_view className) const { return cls_->FindChild(className); }

void GaebObject::SetSlotAt(int kindIndex, GaebObject* child) {
  if (kindIndex < 0 || kindIndex >= static_cast<int>(cls_->children.size())) return;
  SetSlot(kindIndex, child);
}

GaebObject* GaebObject::Slot(std::string_view className) const { return SlotAt(KindIndex(className)); }

namespace {

// Where the next value of a member goes: the last repetition of the member when that is
// still empty, else a new repetition. The search runs backwards from the end of the list,
// where repetitions are appended, so repeated lines cost no walk over the whole list.
GaebElement* LastRepetition(GaebObject& object, GaebElement* member) {
  if (!member->IsListed()) return member;
  for (GaebNode* n = object.LastChild(); n; n = n->PreviousSibling()) {
    if (n == member) return member;
    if (n->IsElement() && n->TypeId() == member->TypeId() && n->ElementId() == member->ElementId())
      return static_cast<GaebElement*>(n);
  }
  return member;
}

}  // namespace

// Sets the value of a member read from a file: fills the member or its last empty
// repetition, or appends a new repetition of the member's length or number format.
static GaebElement* SetElementFromText(GaebObject& object, GaebElement* member, std::string_view text) {
  GaebElement* last = LastRepetition(object, member);
  if (last->IsEmpty()) {
    last->SetText(text);
    return last;
  }
  std::unique_ptr<GaebElement> rep;
  if (member->Kind() == KindNumber) {
    int d, k;
    member->Format(d, k);
    rep = CreateNumberElement(d, k);
  } else {
    rep = CreateTextElement(member->MaxLength());
  }
  GaebElement* e = rep.release();
  e->SetParent(&object);
  e->SetNameId(member->NameId());
  e->SetElementId(member->ElementId());
  e->SetText(text);
  object.AppendChild(e);
  return e;
}

GaebNode* GaebObject::ReadElement(Arguments args) {
  if (args.empty()) return nullptr;
  return ReadElementFolded(args, catalogue::CatalogueFoldedIndex(args[0]));
}

GaebNode* GaebObject::ReadElementFolded(Arguments args, int folded) {
  if (args.empty() || folded < 0 || folded >= static_cast<int>(cls_->lookup.size())) return nullptr;
  int v = cls_->lookup[folded];
  if (v >= 0) {
    std::string_view text = args.size() > 1 ? std::string_view(args[1]) : std::string_view();
    return SetElementFromText(*this, Member(v), text);
  }
  if (v == -1) return nullptr;
  int kind = -2 - v;
  const auto& def = cls_->children[kind];
  if (!def.line || !def.cls) return nullptr;
  GaebTree* tree = Root();
  auto* obj = new GaebObject(*def.cls);
  obj->parent_ = tree ? static_cast<GaebObject*>(tree) : this;
  ReaderHook* hook = tree ? tree->ActiveHook() : nullptr;
  if (!(hook && hook->OnElement(*obj, args))) {
    std::size_t found = args.size() - 1;
    if (found == def.cls->members.size()) {
      for (std::size_t i = 0; i < found; ++i) SetElementFromText(*obj, obj->Member(static_cast<int>(i)), args[i + 1]);
    } else if (tree) {
      std::string count = FillFormat(tree->GetMessageText(18), {std::to_string(found)});
      RaiseFormatted(tree, this, kError, 15, tree->readerLine, tree->readerColumn, Name(), tree->GetMessageText(19),
                     Name(), def.cls->name, count);
    }
  }
  obj->parent_ = this;
  if (!SlotPtr(kind)) SetSlot(kind, obj);
  return obj;
}

GaebNode* GaebObject::AttachChild(std::string_view name, GaebNode* child) {
  int kind = cls_->FindChild(name);
  if (kind < 0 || !child || child->IsElement()) return nullptr;
  const auto& def = cls_->children[kind];
  if (def.line || !def.cls || child->TypeId() != def.cls->typeId) return nullptr;
  if (!SlotPtr(kind)) SetSlot(kind, static_cast<GaebObject*>(child));
  return child;
}

bool GaebObject::IsEmpty() const { return !first_ && !firstPrivateObject_ && !firstPrivateElement_; }

bool GaebObject::HasMessages() const {
  if (GaebNode::HasMessages()) return true;
  for (GaebNode* n = first_; n; n = n->next_)
    if (n->HasMessages()) return true;
  return false;
}

unsigned GaebObject::Accept(TreeVisitor& visitor) {
  unsigned flags = visitor.Enter(*this);
  if (flags & kVisitStop) return flags;
  if (flags & kVisitSkipAll) return flags & ~static_cast<unsigned>(kVisitSkipAll);
  if (flags & kVisitSkipChildren) {
    flags &= ~static_cast<unsigned>(kVisitSkipChildren);
  } else {
    for (GaebNode* n = first_; n; n = n->next_) {
      flags |= n->Accept(visitor);
      if (flags & kVisitStop) return flags;
    }
  }
  return flags | visitor.Leave(*this);
}

int GaebObject::Traverse(TreeHandler& handler) {
  const std::string& name = Name();
  handler.OnBeginObject(*this, name);
  if (!Comment().empty()) handler.OnComment(*this, Comment());
  for (GaebNode* n = first_; n; n = n->next_) {
    if (n->IsObject())
      n->Traverse(handler);
    else
      handler.OnElement(*static_cast<GaebElement*>(n), n->Name());
  }
  return handler.OnEndObject(*this, name);
}

void GaebObject::Reset() {
  for (std::size_t i = 0; i < cls_->members.size(); ++i)
    if (MemberPtr(i)) MemberPtr(i)->ClearValue();
  DestroyChildren();
  nameId_ = cls_->nameId;
  if (extra_) {
    extra_->messages.clear();
    extra_->comment.clear();
  }
}

int GaebObject::Detach() { return parent_ ? parent_->RemoveChild(this) : 0; }

GaebObject* GaebObject::FirstChildObject() const {
  return first_ && first_->IsObject() ? static_cast<GaebObject*>(first_) : NextObject(first_);
}

GaebElement* GaebObject::FirstChildElement() const {
  return first_ && first_->IsElement() ? static_cast<GaebElement*>(first_) : NextElement(first_);
}

GaebObject* GaebObject::NextObject(const GaebNode* node) {
  if (!node) return nullptr;
  for (GaebNode* n = node->next_; n; n = n->next_)
    if (n->IsObject()) return static_cast<GaebObject*>(n);
  return nullptr;
}

GaebElement* GaebObject::NextElement(const GaebNode* node) {
  if (!node) return nullptr;
  for (GaebNode* n = node->next_; n; n = n->next_)
    if (n->IsElement()) return static_cast<GaebElement*>(n);
  return nullptr;
}

int GaebObject::AppendChild(GaebNode* node) {
  if (!node) return 0;
  node->parent_ = this;
  if (node->listed_) return 1;
  node->prev_ = last_;
  node->next_ = nullptr;
  if (last_)
    last_->next_ = node;
  else
    first_ = node;
  last_ = node;
  node->listed_ = true;
  return 1;
}

void GaebObject::Unlink(GaebNode* child) {
  if (child->prev_)
    child->prev_->next_ = child->next_;
  else
    first_ = child->next_;
  if (child->next_)
    child->next_->prev_ = child->prev_;
  else
    last_ = child->prev_;
  child->prev_ = child->next_ = nullptr;
  child->listed_ = false;
}

GaebNode* GaebObject::MoveChild(GaebNode* node, GaebNode* before) {
  if (!node || node->parent_ != this || !node->listed_ || node == before) return first_;
  if (before && (before->parent_ != this || !before->listed_)) return first_;
  Unlink(node);
  GaebNode* at = before ? before : first_;
  node->next_ = at;
  node->prev_ = at ? at->prev_ : nullptr;
  if (node->prev_)
    node->prev_->next_ = node;
  else
    first_ = node;
  if (at)
    at->prev_ = node;
  else
    last_ = node;
  node->listed_ = true;
  return first_;
}

void GaebObject::ForgetChild(GaebNode* child) {
  for (std::size_t i = 0; i < cls_->children.size(); ++i)
    if (SlotPtr(i) == child) SetSlot(i, static_cast<GaebObject*>(child->NextOfKind()));
  if (firstPrivateObject_ == child) firstPrivateObject_ = static_cast<GaebObject*>(child->NextOfKind());
  if (firstPrivateElement_ == child) firstPrivateElement_ = static_cast<GaebElement*>(child->NextOfKind());
}

int GaebObject::RemoveChild(GaebNode* child) {
  if (!child || child->parent_ != this || !child->listed_) return 0;
  ForgetChild(child);
  Unlink(child);
  bool member = child->IsElement() && static_cast<GaebElement*>(child)->IsMember();
  if (!member) delete child;
  return 1;
}

std::unique_ptr<GaebNode> GaebObject::ReleaseChild(GaebNode* child) {
  if (!child || child->parent_ != this || !child->listed_) return nullptr;
  if (child->IsElement() && static_cast<GaebElement*>(child)->IsMember()) return nullptr;
  ForgetChild(child);
  Unlink(child);
  return std::unique_ptr<GaebNode>(child);
}

int GaebObject::CountObjects() const {
  int n = 0;
  for (GaebNode* c = first_; c; c = c->next_)
    if (c->IsObject()) n += 1 + static_cast<GaebObject*>(c)->CountObjects();
  return n;
}

int GaebObject::CountElements() const {
  int n = 0;
  for (GaebNode* c = first_; c; c = c->next_) n += c->IsElement() ? 1 : static_cast<GaebObject*>(c)->CountElements();
  return n;
}

GaebObject* GaebObject::FindPrivateObject(const char* name, int n) const {
  for (GaebNode* o = firstPrivateObject_; o; o = o->NextOfKind()) {
    if (name && !EqualsNoCase(o->Name(), name)) continue;
    if (n-- == 0) return static_cast<GaebObject*>(o);
  }
  return nullptr;
}

GaebElement* GaebObject::FindPrivateElement(const char* name, int n) const {
  for (GaebNode* e = firstPrivateElement_; e; e = e->NextOfKind()) {
    if (name && !EqualsNoCase(e->Name(), name)) continue;
    if (n-- == 0) return static_cast<GaebElement*>(e);
  }
  return nullptr;
}

std::string GaebObject::PrivateElementText(const char* name, int n) const {
  const GaebElement* e = FindPrivateElement(name, n);
  return e ? e->Text() : std::string();
}

GaebObject* GaebObject::CreateChild(std::string_view className) {
  const catalogue::ClassDef* cls = catalogue::FindClass(className);
  if (!cls) return nullptr;
  auto* child = new GaebObject(*cls);
  child->parent_ = this;
  // Argument objects are not blocks, so the class does not take them as one; a program
  // builds them the way the reader does for their element line.
  int kind = cls_->FindChild(cls->name);
  if (kind >= 0 && cls_->children[kind].line && cls_->children[kind].cls == cls) {
    if (!SlotPtr(kind)) SetSlot(kind, child);
    AppendChild(child);
    return child;
  }
  if (!AddChild(*this, cls->name, *child, -1, -1)) {
    delete child;
    return nullptr;
  }
  return child;
}

}  // namespace kalvora
