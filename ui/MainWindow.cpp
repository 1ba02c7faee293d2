// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "document/Pricing.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "toolbox/Decimal.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Application.h"
#include "ui/ColumnDialog.h"
#include "ui/Commands.h"
#include "ui/CompanyDialog.h"
#include "ui/FormFields.h"
#include "ui/GeneralForm.h"
#include "ui/Icons.h"
#include "ui/ItemForms.h"
#include "ui/LvTableView.h"
#include "ui/QtText.h"
#include "ui/QtUserSettings.h"
#include "ui/ReportPrinter.h"
#include "ui/ShellDialogs.h"
#include "ui/TextCompletionDialog.h"
#include "ui/TotalsForms.h"
#include "ui/TransferDialogs.h"
#include "ui/UiTexts.h"
#include "ui/UndoStack.h"
#include "ui/VatSetting.h"

namespace kalvora::ui {

namespace {

// The views by key. Being a static inside a function, the map exists before its first use, also
// when RegisterView is called early. Each factory gets the parent that will own the view;
// ShowDetailView calls it once per window and key.
std::map<QString, MainWindow::ViewFactory>& ViewRegistry() {
  static std::map<QString, MainWindow::ViewFactory> registry = {
      {"Hinweis", [](document::BidDocument& d, QWidget* p) { return new HinweisView(d, p); }},
      {"AusfBeschr", [](document::BidDocument& d, QWidget* p) { return new AusfBeschrView(d, p); }},
      {"Beschreibung", [](document::BidDocument& d, QWidget* p) { return new BeschreibungView(d, p); }},
      {"Allgemein", [](document::BidDocument& d, QWidget* p) { return new GeneralForm(d, p); }},
      {"LV", [](document::BidDocument& d, QWidget* p) { return new LvForm(d, p); }},
      {"LVBereich", [](document::BidDocument& d, QWidget* p) { return new SectionForm(d, p); }},
      {"Position", [](document::BidDocument& d, QWidget* p) { return new PositionForm(d, p); }},
      {"UnterBeschr", [](document::BidDocument& d, QWidget* p) { return new SubDescriptionForm(d, p); }},
      {"ZuschlPosition", [](document::BidDocument& d, QWidget* p) { return new SurchargeForm(d, p); }},
      {"Tabelle", [](document::BidDocument& d, QWidget* p) { return new LvTableView(d, p); }},
  };
  return registry;
}

// Alt with the arrow and page keys: the tree's walks, except in a view with walks of its own.
bool IsFrameKeyCommand(Command id) {
  return id == Command::kDownFrame || id == Command::kUpFrame || id == Command::kPageDownFrame ||
         id == Command::kPageUpFrame;
}

}  // namespace

// Reads a saved rectangle written as bottom, left, right, top: "700 100 900 100" is a window of
// 800 by 600 at 100,100. Text that is null, short, not numeric, holds a minus sign, lies off the
// desktop or is less than 400 either way is dropped for the default place. Without a desktop there
// is no default, and the result is empty.
std::optional<QRect> WindowPlacement(const QString& saved, const std::optional<QRect>& desktop) {
  if (!saved.isNull()) {
    const QStringList parts = saved.split(' ', Qt::SkipEmptyParts);
    bool ok = parts.size() >= 4;
    int v[4] = {0, 0, 0, 0};
    // toInt sets ok, and the loop ends at the first part that is no number; the remaining values
    // stay 0 and the rectangle is refused below.
    for (int i = 0; ok && i < 4; ++i) v[i] = parts[i].toInt(&ok);
    const int bottom = v[0], left = v[1], right = v[2], top = v[3];
    const QRect rect(left, top, right - left, bottom - top);
    // A rectangle on a desktop that is no longer there (another monitor, a smaller screen)
    // would put the window out of sight, so it must overlap the desktop of today.
    const bool onDesktop = !desktop || rect.intersects(*desktop);
    if (ok && onDesktop && !saved.contains('-') && bottom - top >= 400 && right - left >= 400) return rect;
  }
  if (!desktop) return std::nullopt;
  const int right = desktop->x() + desktop->width();
  const int bottom = desktop->y() + desktop->height();
  // On a desktop of 1920 by 1080 at 0,0 this gives a window of 800 by 600 at 560,240, in the
  // middle.
  return QRect(right / 2 - 400, bottom / 2 - 300, 800, 600);
}

// Writes the order WindowPlacement reads. The edges are computed as position plus size, because
// QRect's own right() and bottom() are one less.
QString PlacementText(const QRect& r) {
  return QString("%1 %2 %3 %4").arg(r.y() + r.height()).arg(r.x()).arg(r.x() + r.width()).arg(r.y());
}

// Shrinks first and moves afterwards; the limits given to clamp would be the wrong way round for a
// window larger than the screen. On 1024 by 768 at 0,0, a window of 800 by 600 at 600,300 keeps
// its size and moves to 224,168.
QRect FitOnScreen(const QRect& window, const QRect& available) {
  if (available.isEmpty()) return window;
  QRect r(window.topLeft(),
          QSize(std::min(window.width(), available.width()), std::min(window.height(), available.height())));
  // right() is the last pixel inside, so the + 1 lets the window end flush with the edge: 1023 -
  // 800 + 1 = 224.
  r.moveLeft(std::clamp(r.left(), available.left(), available.right() - r.width() + 1));
  r.moveTop(std::clamp(r.top(), available.top(), available.bottom() - r.height() + 1));
  return r;
}

// The general data have one form in both modes, so they are decided before the table mode is
// looked at. A key without a registered factory, as for kinds not listed, ends in ShowDetailView's
// info screen.
QString ViewKeyOf(presentation::ItemKind kind, bool tableMode) {
  using presentation::ItemKind;
  if (kind == ItemKind::kGeneral) return "Allgemein";
  if (tableMode) return "Tabelle";
  switch (kind) {
    case ItemKind::kLV: return "LV";
    case ItemKind::kSection: return "LVBereich";
    case ItemKind::kPosition: return "Position";
    case ItemKind::kSubDescription: return "UnterBeschr";
    case ItemKind::kSurcharge: return "ZuschlPosition";
    case ItemKind::kNote: return "Hinweis";
    case ItemKind::kExecution:
    case ItemKind::kExecutionText: return "AusfBeschr";
    case ItemKind::kFrontOrBackText:
    case ItemKind::kPrivateText: return "Beschreibung";
    default: return "DumpView";
  }
}

// The status bar's totals, or a null string without an LV or its LVInfo, on which UpdateTotals
// hides the label.
QString BidTotalsText(const GaebTree& tree, const std::string& defaultRate) {
  const GaebObject* lv = document::FindLV(tree);
  const GaebObject* info = lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
  if (!info) return QString();
  const Decimal own = Decimal::ParseStored(info->MemberText(members::LVInfo::USt));
  // A rate that is missing, unreadable or zero counts as not given, and the default rate takes its
  // place.
  const bool hasOwn = !info->MemberText(members::LVInfo::USt).empty() && own.IsValid() && !own.IsZero();
  const Decimal rate = hasOwn ? own : Decimal::ParseStored(defaultRate);
  const Decimal net = document::VatBase(*info);
  const QString currency = ToQ(document::Currency(tree));
  auto amount = [](const Decimal& d) { return d.IsValid() ? ToQ(d.Format(2, ',', true)) : QString::fromUtf8("–"); };
  // An invalid net sum carries through: the tax and the gross sum become invalid too, and all
  // three amounts show as a dash.
  const Decimal vat = net.IsValid() ? document::VatOf(net, rate) : Decimal::Invalid();
  // The currency once, at the end, so that the three amounts fit beside the status text.
  const QString text = QString("Netto %1   USt %2 %: %3   Brutto %4")
                           .arg(amount(net), ToQ(rate.Format(2)), amount(vat), amount(vat.IsValid() ? net + vat : vat));
  return currency.isEmpty() ? text : text + " " + currency;
}

// The order matters. CreateActions needs the tree for its walk actions; the menus, tool bar and
// find bar need the actions; AddFrameKeys needs the actions and the find bar. The document is
// observed only once the panes exist, and the closing updates fill title, command states and
// totals.
MainWindow::MainWindow(Application& app, document::BidDocument& doc, UndoStack& undo)
    : app_(app), doc_(doc), undo_(undo) {
  setObjectName("CMainFrame");
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter");
  splitter_->setChildrenCollapsible(false);
  // The tree first: its walks are actions of its own, which the menu and tool bar show.
  tree_ = new LvTreeView(*this, doc_, splitter_);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateFindBar();
  CreateStatusBar();
  connect(tree_, &LvTreeView::CurrentItemChanged, this, &MainWindow::ShowItem);
  connect(tree_, &LvTreeView::WalkEnded, this, &MainWindow::FocusDetailView);
  connect(tree_, &LvTreeView::Found, this, &MainWindow::GoTo);
  details_ = new QStackedWidget(splitter_);
  details_->setObjectName("DetailViews");
  // The start view is not entered in views_, so ShowDetailView does not come back to it once
  // another view has been shown.
  detail_ = new StartView(doc_, details_);
  AddFrameKeys(tree_);
  AddFrameKeys(detail_);
  AddFrameKeys(findBar_);
  details_->addWidget(detail_);
  // Adding the panes again fixes their order: tree left, views right.
  splitter_->addWidget(tree_);
  splitter_->addWidget(details_);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({200, 600});
  // Comes after setSizes, so that 200 to 600 holds only when no usable state is stored.
  splitter_->restoreState(QSettings().value("Kalvora/Splitter").toByteArray());
  setCentralWidget(splitter_);

  PlaceWindow();
  // The table is the usual view.
  tableMode_ = QSettings().value("Kalvora/TabellenView", 1).toInt() != 0;

  // Remembers which pane was used last. Focus in the find bar or another widget outside both panes
  // leaves the flag alone, so ActiveView can still send a command to the pane the user came from.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now) return;
    if (now == tree_ || tree_->isAncestorOf(now))
      detailWasActive_ = false;
    else if (detail_ && (now == detail_ || detail_->isAncestorOf(now)))
      detailWasActive_ = true;
  });
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
  doc_.AddObserver(this);
  printer_ = std::make_unique<ReportPrinter>(doc_, app_.Host(), this);
  doc_.AddObserver(printer_.get());
  UpdateTitle();
  UpdateTotals();
}

// Both observers are taken off before the window's members go, so that the document does not call
// into a half-destroyed window. If closeEvent has already stored the state, SaveWindowState does
// nothing here.
MainWindow::~MainWindow() {
  doc_.RemoveObserver(printer_.get());
  doc_.RemoveObserver(this);
  SaveWindowState();
}

// Adds a factory or replaces the one under key. A window that has already built its view for the
// key keeps that view.
void MainWindow::RegisterView(const QString& key, ViewFactory factory) { ViewRegistry()[key] = std::move(factory); }

// Makes one action per entry of CommandTable, taken from the undo stack, the tree or MakeAction.
// Menus, bars and ConnectCommands share these actions, so enabling or checking one shows
// everywhere.
void MainWindow::CreateActions() {
  using C = Command;
  for (const CommandDef& c : CommandTable()) {
    QAction* a = nullptr;
    // Undo and Redo are the undo stack's: they name the edit they take back or do again and
    // are live only while there is one.
    if (c.command == C::kUndo || c.command == C::kRedo) {
      const bool redo = c.command == C::kRedo;
      a = redo ? undo_.createRedoAction(this, MenuPrefix(c.command))
               : undo_.createUndoAction(this, MenuPrefix(c.command));
      DescribeAction(a, c.command);
      // The keys behind the stack's text, as the other menu items show theirs.
      const QString keys = QString::fromUtf8(c.menuText).section('\t', 1);
      auto showKeys = [a, keys] {
        if (!a->text().endsWith(keys)) a->setText(a->text() + '\t' + keys);
      };
      showKeys();
      // The stack's own connection was made first, so it has already set the new text when
      // showKeys runs and puts the keys back behind it.
      connect(&undo_, redo ? &QUndoStack::redoTextChanged : &QUndoStack::undoTextChanged, a, showKeys);
    } else if (auto walk = tree_->WalkActions().find(c.command); walk != tree_->WalkActions().end()) {
      a = walk->second;
    } else {
      a = MakeAction(c.command, this);
    }
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const Command id = c.command;
    // Slots run in the order they were connected. For actions made by MakeAction the signal goes
    // out before the command set up in ConnectCommands; for undo, redo and the tree's walks it
    // follows the work.
    connect(a, &QAction::triggered, this, [this, id] { emit CommandDispatched(id); });
    // A command missing from the table has no entry, and Action then gives null. Menus,
    // ConnectCommands and UpdateCommandStates use the result unchecked, so what they name must be
    // in the table.
    actions_[id] = a;
    // The keys work everywhere in the window, also those of commands without a menu item;
    // Alt with the arrow and page keys only where no view has keys of its own for them.
    if (!IsFrameKeyCommand(id)) addAction(a);
  }
  // Both bars start visible. setChecked does not emit triggered, so the marks are set without
  // hiding the bars.
  actions_[C::kToolBar]->setChecked(true);
  actions_[C::kStatusBar]->setChecked(true);
  ConnectCommands();
}

// Ties the actions to their work. Commands that a view may handle itself ask ViewTakes first and
// stop when it returns true; several that read the document commit the shown view beforehand.
void MainWindow::ConnectCommands() {
  using C = Command;
  auto on = [this](Command id, auto run) { connect(Action(id), &QAction::triggered, this, run); };
  // The application's and the document's.
  on(C::kNew, [this] { app_.NewFile(); });
  on(C::kOpen, [this] { app_.OpenWithDialog(); });
  on(C::kSave, [this] { app_.Save(); });
  on(C::kSaveAs, [this] { app_.SaveAs(); });
  on(C::kImportD83, [this] { app_.ImportTender(); });
  on(C::kExportD84, [this] { app_.Export(); });
  on(C::kSendMail, [this] { app_.SendMail(); });
  on(C::kExit, [this] { close(); });
  on(C::kPrintSetup, [this] { printer_->PageSetup(); });
  on(C::kAbout, [this] {
    AboutDialog about(this);
    about.exec();
  });
  // The walks are the tree's own actions, connected by the tree.
  for (Command id : {C::kSingleView, C::kTableView})
    on(id, [this, id] {
      // The mode must be set before the current node is told again, since ShowItem picks the view
      // from it.
      tableMode_ = id == C::kTableView;
      tree_->ReselectCurrent();
    });
  on(C::kPrint, [this] {
    if (!ViewTakes(C::kPrint)) printer_->Print();
  });
  on(C::kPrintLv, [this] {
    // The view's Commit comes first, so that the printer works on the document as it stands after
    // it. Preview, PDF and the transfer dialogs do the same.
    CommitDetailView();
    printer_->PrintWithOptions();
  });
  on(C::kPrintPreview, [this] {
    if (ViewTakes(C::kPrintPreview)) return;
    CommitDetailView();
    printer_->Preview();
  });
  on(C::kExportPdf, [this] {
    CommitDetailView();
    printer_->ExportPdf();
  });
  on(C::kTextCompletion, [this] {
    if (ViewTakes(C::kTextCompletion)) return;
    // Keeps the object that was current when the command came; the dialog works on it whatever
    // Commit brings about. Only a result of 1 makes the view load again.
    GaebObject* object = current_;
    CommitDetailView();
    if (TextCompletionDialog::Run(doc_, object, this) == 1) ReloadDetailView();
  });
  on(C::kColumnDialog, [this] {
    // The table shown takes the new layout at once; otherwise the next table does.
    if (ViewTakes(C::kColumnDialog) || (detail_ && detail_->OnCommand(C::kColumnDialog))) return;
    QtUserSettings settings;
    const presentation::TableColumns columns(doc_.Tree());
    ColumnDialog dialog(settings, columns, this);
    dialog.exec();
  });
  for (Command id : {C::kExportSheet, C::kImportPrices, C::kCompareTender})
    on(id, [this, id] {
      CommitDetailView();
      RunTransferDialog(id, doc_, this);
    });
  on(C::kFind, [this] { ShowFindBar(); });
  on(C::kFindNext, [this] { FindStep(true); });
  on(C::kFindPrevious, [this] { FindStep(false); });
  on(C::kOpenOnly, [this] {
    // Looks the table up with find and not with []: that would leave a null entry behind, and
    // OnDocumentAboutToReset calls Forget on each view in the map.
    auto view = views_.find("Tabelle");
    auto* table = view == views_.end() ? nullptr : qobject_cast<LvTableView*>(view->second);
    const bool open = table ? !table->OpenOnly() : false;
    if (table) table->SetOpenOnly(open);
    // Sets the mark from the real state, whatever the click did to it; without a table built so
    // far it stays off.
    Action(C::kOpenOnly)->setChecked(open);
  });
  on(C::kCompanyData, [this] {
    CompanyDialog dialog(this);
    dialog.exec();
  });
  on(C::kVatDefault, [this] {
    VatDefaultDialog dialog(this);
    dialog.exec();
  });
  on(C::kPrintView, [this] {
    // The view gets the current object through the reload, because ShowDetailView only switches
    // and fills nothing.
    ShowDetailView("LVDruckAnsicht");
    ReloadDetailView();
  });
  on(C::kToolBar, [this] {
    toolBar_->setVisible(!toolBar_->isVisible());
    // Taken from the bar itself, so that the mark matches what is seen.
    Action(C::kToolBar)->setChecked(toolBar_->isVisible());
  });
  on(C::kStatusBar, [this] {
    statusBar()->setVisible(!statusBar()->isVisible());
    Action(C::kStatusBar)->setChecked(statusBar()->isVisible());
  });
  on(C::kInternet, [this] { RunInternet(); });
  on(C::kInternetOptions, [this] { RunInternetOptions(); });
  for (Command id : {C::kHelpTopics, C::kHelp, C::kContextHelp}) on(id, [this] { OpenHelp(); });
  for (Command id : {C::kNextPane, C::kPreviousPane}) on(id, [this] { FocusOtherPane(); });
  for (Command id : {C::kCut, C::kCopy, C::kPaste})
    on(id, [this, id] {
      // The table copies and pastes cells by itself; what no view takes goes to the widget with
      // the focus.
      if (ViewTakes(id)) return;
      const char* slot = id == C::kCut ? "cut" : id == C::kCopy ? "copy" : "paste";
      // Only text fields know these; in the tree they do nothing.
      QWidget* focus = QApplication::focusWidget();
      // The slot is looked up by its signature, such as "copy()", so any text widget that has one
      // works and other widgets are left alone.
      if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
    });
}

// Gives a view the Alt keys unless it already has an action on the same key. Two live actions on
// one key would be ambiguous to Qt, and neither would run. That is also why CreateActions keeps
// these keys off the window itself.
void MainWindow::AddFrameKeys(QWidget* view) {
  for (Command id : {Command::kDownFrame, Command::kUpFrame, Command::kPageDownFrame, Command::kPageUpFrame}) {
    QAction* frameKey = Action(id);
    bool own = false;
    for (QAction* a : view->actions()) own = own || a->shortcut() == frameKey->shortcut();
    if (!own) view->addAction(frameKey);
  }
}

QAction* MainWindow::Action(Command id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Places the shared actions and connects nothing, so the actions must exist by now.
void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu("&Datei");
  fileMenu_->setObjectName("MenuDatei");
  for (Command id : {Command::kNew, Command::kOpen, Command::kSave, Command::kSaveAs}) fileMenu_->addAction(Action(id));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(Command::kImportD83));
  fileMenu_->addAction(Action(Command::kExportD84));
  fileMenu_->addSeparator();
  for (Command id : {Command::kExportSheet, Command::kImportPrices, Command::kCompareTender})
    fileMenu_->addAction(Action(id));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(Command::kPrintLv));
  fileMenu_->addAction(Action(Command::kPrintPreview));
  fileMenu_->addAction(Action(Command::kExportPdf));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(Command::kSendMail));
  // Kept as the anchor below which UpdateRecentFiles inserts its entries. Until there are some, Qt
  // draws the two neighbouring separators as one.
  recentSeparator_ = fileMenu_->addSeparator();
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(Command::kExit));

  QMenu* edit = bar->addMenu("&Bearbeiten");
  edit->setObjectName("MenuBearbeiten");
  edit->addAction(Action(Command::kUndo));
  edit->addAction(Action(Command::kRedo));
  edit->addSeparator();
  for (Command id : {Command::kCut, Command::kCopy, Command::kPaste}) edit->addAction(Action(id));
  edit->addSeparator();
  edit->addAction(Action(Command::kTextCompletion));
  edit->addSeparator();
  for (Command id : {Command::kFind, Command::kFindNext, Command::kFindPrevious}) edit->addAction(Action(id));
  edit->addSeparator();
  QMenu* go = edit->addMenu("&Gehe zu");
  go->setObjectName("MenuGeheZu");
  go->addAction(Action(Command::kNextPosition));
  go->addAction(Action(Command::kPreviousPosition));
  go->addSeparator();
  go->addAction(Action(Command::kNextGroup));
  go->addAction(Action(Command::kPreviousGroup));
  go->addSeparator();
  go->addAction(Action(Command::kNextEmptyPriceMenu));
  go->addAction(Action(Command::kPreviousEmptyPriceMenu));
  go->addSeparator();

  QMenu* view = bar->addMenu("&Ansicht");
  view->setObjectName("MenuAnsicht");
  view->addAction(Action(Command::kToolBar));
  view->addAction(Action(Command::kStatusBar));
  view->addSeparator();
  view->addAction(Action(Command::kSingleView));
  view->addAction(Action(Command::kTableView));
  view->addAction(Action(Command::kColumnDialog));
  view->addAction(Action(Command::kOpenOnly));
  view->addSeparator();
  view->addAction(Action(Command::kInternet));

  QMenu* options = bar->addMenu("&Optionen");
  options->setObjectName("MenuOptionen");
  options->addAction(Action(Command::kInternetOptions));
  options->addAction(Action(Command::kVatDefault));
  options->addAction(Action(Command::kCompanyData));

  QMenu* help = bar->addMenu("&?");
  help->setObjectName("MenuHilfe");
  help->addAction(Action(Command::kHelpTopics));
  help->addSeparator();
  help->addAction(Action(Command::kAbout));
}

void MainWindow::CreateToolBar() {
  toolBar_ = new QToolBar("Symbolleiste", this);
  toolBar_->setObjectName("ToolBar");
  toolBar_->setIconSize(QSize(16, 15));
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  // An empty entry of the layout stands for a separator.
  for (const std::optional<Command>& item : ToolBarLayout()) {
    if (item)
      toolBar_->addAction(Action(*item));
    else
      toolBar_->addSeparator();
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void MainWindow::CreateFindBar() {
  findBar_ = new QToolBar(UiText(UiTextId::kFind), this);
  findBar_->setObjectName("FindBar");
  findBar_->setIconSize(QSize(16, 15));
  findBar_->addWidget(new QLabel(UiText(UiTextId::kFind) + " ", findBar_));
  findText_ = new FormLine(findBar_);
  findText_->setObjectName("FindText");
  findText_->setMinimumWidth(240);
  findBar_->addWidget(findText_);
  // Short button texts: the menu texts carry their keys.
  Action(Command::kFindPrevious)->setIconText(UiText(UiTextId::kFindBack));
  Action(Command::kFindNext)->setIconText(UiText(UiTextId::kFindOn));
  findBar_->addAction(Action(Command::kFindPrevious));
  findBar_->addAction(Action(Command::kFindNext));
  connect(findText_, &QLineEdit::returnPressed, this, [this] { FindStep(true); });
  // Escape closes the bar and goes back to the view.
  auto* close = new QAction(findText_);
  close->setObjectName("CloseFindBar");
  close->setShortcut(Qt::Key_Escape);
  // Works only while the search field itself has the focus, so Escape keeps its usual meaning
  // elsewhere, as in a cell editor.
  close->setShortcutContext(Qt::WidgetShortcut);
  connect(close, &QAction::triggered, this, [this] {
    findBar_->hide();
    FocusDetailView();
  });
  findText_->addAction(close);
  addToolBar(Qt::TopToolBarArea, findBar_);
  findBar_->hide();
}

void MainWindow::ShowFindBar() {
  findBar_->show();
  findText_->setFocus();
  // Typing then replaces the last query.
  findText_->selectAll();
}

// Serves Enter in the search field as well as the find commands. Without a query it opens the bar
// in place of searching.
void MainWindow::FindStep(bool forward) {
  const QString query = findText_->text().trimmed();
  if (query.isEmpty()) {
    ShowFindBar();
    return;
  }
  // Noted before the search, because a hit sends Found to GoTo, which moves the focus into the
  // right pane.
  const bool inBar = findText_->hasFocus();
  tree_->Find(query, forward);
  // The next Enter searches on instead of going to the cell found.
  if (inBar) findText_->setFocus();
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  totals_ = new QLabel(bar);
  totals_->setObjectName("BidTotals");
  totals_->setTextFormat(Qt::PlainText);  // the tender's currency, never markup
  totals_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addPermanentWidget(totals_);
  // The lock keys cannot be read on every desktop; the panes stand in their place, greyed.
  for (const char* text : {"UF", "NUM", "RF"}) {
    auto* pane = new QLabel(text, bar);
    pane->setObjectName(QString("Indicator") + text);
    pane->setEnabled(false);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(pane);
  }
  // Stays in view while the working file is held by another program.
  lockNote_ = new QLabel(bar);
  lockNote_->setObjectName("LockNote");
  lockNote_->setTextFormat(Qt::PlainText);
  lockNote_->setVisible(false);
  // Stands first among the permanent panes and takes the spare width, so that the names in it have
  // room.
  bar->insertPermanentWidget(0, lockNote_, 1);
  bar->showMessage(UiText(UiTextId::kReady));
}

// Tries the stored geometry, then the older rectangle, then the default place. Whichever wins is
// fitted to the available screen area, since the screen may have become smaller. Without a screen
// that area is empty and FitOnScreen changes nothing.
void MainWindow::PlaceWindow() {
  QSettings settings;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  // The geometry Qt keeps; the older "Pos" rectangle is read once, when there is none yet.
  const QByteArray stored = settings.value("Kalvora/Geometry").toByteArray();
  if (stored.isEmpty() || !restoreGeometry(stored)) {
    const QVariant saved = settings.value("Kalvora/Pos");
    std::optional<QRect> desktop;
    if (screen) desktop = screen->geometry();
    if (std::optional<QRect> r = WindowPlacement(saved.isValid() ? saved.toString() : QString(), desktop))
      setGeometry(*r);
  }
  const QRect fitted = FitOnScreen(geometry(), available);
  if (fitted != geometry()) setGeometry(fitted);
}

// Writes once per window. closeEvent calls it while the window still stands as the user left it,
// and the later call from the destructor must not replace that.
void MainWindow::SaveWindowState() {
  if (stateSaved_) return;
  stateSaved_ = true;
  QSettings settings;
  settings.setValue("Kalvora/Geometry", saveGeometry());
  // The older rectangle has served its purpose once the geometry is stored, and PlaceWindow then
  // no longer needs it.
  settings.remove("Kalvora/Pos");
  settings.setValue("Kalvora/Splitter", splitter_->saveState());
  settings.setValue("Kalvora/TabellenView", tableMode_ ? 1 : 0);
}

// Brings title, modified mark, command states and lock note up to date together. It runs at the
// start, when the undo stack becomes clean or stops being so, and after the tree has been rebuilt.
void MainWindow::UpdateTitle() {
  QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(doc_.DocumentPath()))).fileName();
  if (name.isEmpty()) name = ToQ(document::DocText(document::kTextUntitled));
  // Marks behind the name: held by another program, restored from a recovery copy, and a "*"
  // while there are edits not yet saved.
  if (doc_.ReadOnly()) name += UiText(UiTextId::kReadOnlyMark);
  if (doc_.Restored()) name += UiText(UiTextId::kRestoredMark);
  // Qt puts the "*" in place of "[*]" while the window is marked modified; a "[*]" of the
  // name itself is doubled to stay text.
  setWindowTitle(name.replace("[*]", "[*][*]") + "[*] - " + UiText(UiTextId::kTitle));
  // After the title, because Qt expects the "[*]" to be there when a window is marked modified.
  setWindowModified(doc_.HasUnsavedWork());
  UpdateCommandStates();
  const document::LockOwner& holder = doc_.LockHolder();
  QString note = UiText(UiTextId::kHeldBy);
  for (const std::string& part : {holder.user, holder.host}) {
    // Fills one "%s" per round, the user first and then the host. Replacing all of them at once
    // would put the user into both places.
    const qsizetype at = note.indexOf("%s");
    if (at >= 0) note.replace(at, 2, part.empty() ? QString("?") : QString::fromStdString(part));
  }
  lockNote_->setText(note);
  lockNote_->setVisible(doc_.ReadOnly());
}

void MainWindow::UpdateCommandStates() {
  // Save stays live: saving an unchanged working file is a real step here (it asks before it
  // replaces a file another program changed, offers a copy of a held one).
  // Export, print, the price transfer, the walks, the text completion and the table's filter
  // work on the LV.
  const bool lv = document::FindLV(doc_.Tree()) != nullptr;
  using C = Command;
  for (Command id : {C::kExportD84,          C::kPrintLv,
                     C::kPrintPreview,       C::kExportPdf,
                     C::kPrintView,          C::kExportSheet,
                     C::kImportPrices,       C::kCompareTender,
                     C::kNextPosition,       C::kPreviousPosition,
                     C::kNextGroup,          C::kPreviousGroup,
                     C::kNextEmptyPriceMenu, C::kPreviousEmptyPriceMenu,
                     C::kNextEmptyPrice,     C::kPreviousEmptyPrice,
                     C::kDownFrame,          C::kUpFrame,
                     C::kPageDownFrame,      C::kPageUpFrame,
                     C::kTextCompletion,     C::kOpenOnly})
    Action(id)->setEnabled(lv);
}

// Replaces the whole list. Entry i opens by its position, so this must be called whenever the
// application's list changes order, or an entry would open another file.
void MainWindow::UpdateRecentFiles(const QStringList& files) {
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    // Deleted later and not at once, since the entry may be the one whose triggered signal is
    // still running.
    a->deleteLater();
  }
  recentActions_.clear();
  // Each entry goes below the one before it: "1" at the top.
  auto add = [this](QAction* a) {
    QAction* after = recentActions_.isEmpty() ? recentSeparator_ : recentActions_.back();
    // The item now standing below the last entry; value() gives null past the end, and
    // insertAction then appends.
    QAction* before = fileMenu_->actions().value(fileMenu_->actions().indexOf(after) + 1);
    fileMenu_->insertAction(before, a);
    recentActions_ << a;
  };
  if (files.isEmpty()) {
    auto* a = new QAction("Letzte Datei", this);
    a->setEnabled(false);
    add(a);
    return;
  }
  for (int i = 0; i < files.size() && i < 4; ++i) {
    const QString shown = fontMetrics().elidedText(QDir::toNativeSeparators(files[i]), Qt::ElideMiddle, 360);
    // The path is filled in last, so a "%1" or "%2" inside it stays text. At most four entries are
    // shown, with the keys 1 to 4.
    auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), this);
    a->setObjectName(QString("RecentFile%1").arg(i + 1));
    a->setStatusTip(UiText(UiTextId::kOpenRecentPrompt));
    connect(a, &QAction::triggered, this, [this, i] { app_.OpenRecent(i); });
    add(a);
  }
}

// Builds a view at its first use and keeps it for the window's life. Keys without a factory share
// one info screen under the null key, while detailKey_ keeps the key asked for. It does not fill
// the view; callers follow with ReloadDetailView where an object is to be shown.
void MainWindow::ShowDetailView(const QString& key) {
  auto factory = ViewRegistry().find(key);
  const QString slot = factory != ViewRegistry().end() ? key : QString();
  DetailView*& view = views_[slot];
  if (!view) {
    view = factory != ViewRegistry().end() ? factory->second(doc_, details_) : new InfoScreen(doc_, details_);
    details_->addWidget(view);
    AddFrameKeys(view);
    if (auto* table = qobject_cast<LvTableView*>(view))
      connect(table, &LvTableView::CurrentRowObject, tree_, &LvTreeView::Follow);
  }
  // Asked before the switch, because a hidden widget loses the focus and the new view could then
  // not take it over.
  const bool hadFocus = detail_ && (detail_->hasFocus() || detail_->isAncestorOf(QApplication::focusWidget()));
  details_->setCurrentWidget(view);
  detail_ = view;
  detailKey_ = key;
  if (hadFocus) view->setFocus();
}

void MainWindow::ReloadDetailView() {
  if (detail_) detail_->Show(current_);
}

// Shows an object found by the search or the empty-price walk. With the table in view it goes to
// the object's row; otherwise it selects the node, which shows its view, and puts the focus there.
// Objects without a node are ignored.
void MainWindow::GoTo(const GaebObject* object) {
  GaebObject* found = tree_->Model().ObjectAt(tree_->Model().IndexOfObject(object));
  if (!found) return;
  auto* table = tableMode_ && detailKey_ == "Tabelle" ? qobject_cast<LvTableView*>(detail_) : nullptr;
  if (table) {
    if (!table->GoToPrice(*found)) {
      // The table showed less than the LV (a section, one position): it shows the LV now.
      GaebObject* lv = found;
      while (lv && lv->TypeId() != kTypeLV) lv = lv->Parent();
      tree_->SelectObject(lv);
      // Selecting the LV may have run ShowItem, so detail_ is read anew and not taken from before.
      if (auto* shown = qobject_cast<LvTableView*>(detail_)) shown->GoToPrice(*found);
    }
    return;
  }
  FocusTree();
  tree_->SelectObject(found);
  FocusDetailView();
}

void MainWindow::ShowItem(GaebObject* object, presentation::ItemKind kind) {
  // Must come before current_ changes: what the old view still has to store belongs to the old
  // object.
  CommitDetailView();
  current_ = object;
  ShowDetailView(ViewKeyOf(kind, tableMode_));
  ReloadDetailView();
  // The focus stays with the tree so that a walk or the arrow keys can go on; WalkEnded moves it
  // to the right pane at the end of a walk.
  FocusTree();
}

void MainWindow::ReloadTree() {
  tree_->Rebuild();
  UpdateTitle();
}

void MainWindow::CommitDetailView() {
  if (detail_) detail_->Commit();
}

void MainWindow::OnDocumentAboutToReset() {
  // Nothing may point into the tree that goes: the tree pane empties, every view forgets its
  // object and the empty view stands in the right pane until the new tree selects.
  tree_->Clear();
  current_ = nullptr;
  // Hidden views are included, as they may still hold the object they last showed.
  for (auto& [key, view] : views_) view->Forget();
  // No built-in factory has this key, so the info screen comes up.
  ShowDetailView("FehlerMeldung");
}

void MainWindow::OnDocumentReset() {
  // The rebuild selects the last LV, which brings its view back through ShowItem; only the title
  // and the totals need a call of their own.
  tree_->Rebuild();
  UpdateTitle();
  UpdateTotals();
}

void MainWindow::OnDocumentChanged(const document::ChangeSet& changes) {
  tree_->Model().OnDocumentChanged(changes);
  // Only the shown view is told. Hidden ones catch up when ShowItem loads them again.
  if (detail_) detail_->OnDocumentChanged(changes);
  UpdateTotals();
}

void MainWindow::UpdateTotals() {
  const QString text = BidTotalsText(doc_.Tree(), DefaultVatRate());
  totals_->setText(text);
  // Whole, even when a long status message beside it has to give way.
  totals_->setMinimumWidth(totals_->sizeHint().width());
  totals_->setVisible(!text.isEmpty());
}

void MainWindow::FocusTree() { tree_->setFocus(); }

void MainWindow::FocusDetailView() {
  if (detail_) detail_->FocusView();
}

void MainWindow::FocusOtherPane() {
  if (tree_->hasFocus())
    FocusDetailView();
  else
    FocusTree();
}

// The pane a command is meant for: the one with the focus, else the one used last. This lets a
// menu or find bar that holds the focus still act on the right pane.
CommandTarget* MainWindow::ActiveView() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == tree_ || tree_->isAncestorOf(focus))) return tree_;
  if (focus && detail_ && (focus == detail_ || detail_->isAncestorOf(focus))) return detail_;
  if (detailWasActive_ && detail_) return detail_;
  return tree_;
}

void MainWindow::DispatchCommand(Command id) { Action(id)->trigger(); }

// Offers the command to the active view. True means it has been carried out, and the caller must
// not do it again.
bool MainWindow::ViewTakes(Command id) {
  CommandTarget* view = ActiveView();
  return view && view->OnCommand(id);
}

void MainWindow::OpenHelp() {
  // A help request ends whatever the window was doing: open menus and a held mouse.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const QString page = HelpPage();
  if (page.isEmpty() || !app_.GetLauncher().OpenUrl(QUrl::fromLocalFile(page))) {
    QMessageBox box(QMessageBox::Warning, UiText(UiTextId::kTitle), UiText(UiTextId::kHelpFailed), QMessageBox::Ok,
                    this);
    box.setObjectName("KalvoraMessage");
    box.exec();
  }
}

// Tries the stored address first, if something can open it, then the stored program. With neither
// set, it opens the options where they are entered.
void MainWindow::RunInternet() {
  QSettings settings;
  const QString url = settings.value("Internet/url", QString()).toString();
  Launcher& launcher = app_.GetLauncher();
  if (!url.isEmpty() && launcher.HasUrlOpener()) {
    launcher.OpenUrl(QUrl::fromUserInput(url));
    return;
  }
  const QString run = settings.value("Internet/run", QString()).toString();
  if (!run.isEmpty()) {
    QString program;
    QStringList arguments;
    if (SplitCommandLine(run, program, arguments)) launcher.StartProgram(program, arguments);
    return;
  }
  RunInternetOptions();
}

void MainWindow::RunInternetOptions() {
  InternetOptionsDialog dialog(this);
  dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The answer comes before anything is stored: when saving is refused or fails, the window stays
  // open and its state is written at the real close.
  if (!app_.SaveModified()) {
    event->ignore();
    return;
  }
  SaveWindowState();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any link is let in here; dropEvent decides whether a local file is among them.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      const QString path = url.toLocalFile();
      // Queued, so that the drop is finished before OpenFile runs and perhaps asks something. The
      // path is copied into the call, as the event is gone by then. Only the first local file is
      // opened.
      QMetaObject::invokeMethod(
          this, [this, path] { app_.OpenFile(path); }, Qt::QueuedConnection);
      return;
    }
}

}  // namespace kalvora::ui
