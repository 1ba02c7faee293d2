// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu, tool bar and status bar with the actions of the command table, each
// connected to what it runs, the splitter with the LV tree left and one detail view right,
// and the window placement kept in the settings.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSplitter>
#include <QStackedWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "document/BidDocument.h"
#include "document/Changes.h"
#include "presentation/ItemKind.h"
#include "ui/CommandTarget.h"
#include "ui/Commands.h"
#include "ui/DetailViews.h"
#include "ui/LvTreeView.h"

class QLineEdit;
class QMenu;
class QToolBar;

namespace kalvora::ui {

class Application;
class ReportPrinter;

// Where the window goes: the rectangle saved in "Pos" ("bottom left right top") when it is
// usable on that desktop, else 800 by 600 centred; nothing when neither can be told.
std::optional<QRect> WindowPlacement(const QString& saved, const std::optional<QRect>& desktop);
// The text "Pos" keeps for a window rectangle.
QString PlacementText(const QRect& window);
// The window rectangle made to fit into the screen's available area: no larger than it, and
// moved inside it (a window stored at another scale or on another monitor).
QRect FitOnScreen(const QRect& window, const QRect& available);

class UndoStack;

// The key of the view that shows an item of that kind in the right pane: the general data in
// either mode, else the table in table mode, else the item's own view ("DumpView", the empty
// view, for what has none).
QString ViewKeyOf(presentation::ItemKind kind, bool tableMode);

// The bid total as the status bar keeps it in view: net, VAT with its rate and gross of the
// tree's LV, the currency of the award once at the end ("" without LV). The rate is the
// LV's own, else defaultRate.
QString BidTotalsText(const GaebTree& tree, const std::string& defaultRate);

class MainWindow : public QMainWindow, public document::DocumentObserver {
  Q_OBJECT
 public:
  using ViewFactory = std::function<DetailView*(document::BidDocument&, QWidget*)>;

  MainWindow(Application& app, document::BidDocument& doc, UndoStack& undo);
  ~MainWindow() override;

  // The views of the right pane by key; keys without a view show the empty InfoScreen. A
  // window makes one view of each key when it is first shown and keeps it.
  static void RegisterView(const QString& key, ViewFactory factory);

  // Shows the key's view in the right pane (the same one each time, to be filled again).
  void ShowDetailView(const QString& key);
  // Fills the right pane's view from the current object.
  void ReloadDetailView();
  // Shows object where the bidder works on it: in table mode its row (price cell) in the
  // table, with the whole LV when the table showed less; else its own view, through the
  // tree's selection. Nothing when the tree has no node of it.
  void GoTo(const GaebObject* object);
  // The object of the tree's current node, which the right pane shows (null after a reset).
  GaebObject* CurrentObject() const { return current_; }
  // Rebuilds the tree.
  void ReloadTree();
  // Makes the right pane's view write its edits back.
  void CommitDetailView();
  void FocusTree();
  void FocusDetailView();

  bool TableMode() const { return tableMode_; }
  LvTreeView* Tree() const { return tree_; }
  DetailView* Detail() const { return detail_; }
  QString DetailKey() const { return detailKey_; }
  QAction* Action(Command id) const;
  ReportPrinter& Printing() { return *printer_; }

  // Runs a command as its menu item or key does (nothing while it is disabled).
  void DispatchCommand(Command id);
  // A command a view may take for itself (the table its walks, copy and paste): true when the
  // view the user works in took it.
  bool ViewTakes(Command id);

  // Rebuilds the recent-file entries of the "Datei" menu.
  void UpdateRecentFiles(const QStringList& files);
  void UpdateTitle();
  // Makes the commands live that have something to work on: export, print, price transfer,
  // the walks and the text completion with an LV (undo and redo follow the undo stack
  // themselves).
  void UpdateCommandStates();
  // Writes the window's geometry, the splitter and "TabellenView" (done when the window
  // closes).
  void SaveWindowState();

  // The document's events: the tree and the shown view follow them.
  void OnDocumentAboutToReset() override;
  void OnDocumentReset() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;

 signals:
  // Every command as it is run (menu, keys, tool bar, DispatchCommand).
  void CommandDispatched(Command id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  // Connects each action to what it runs.
  void ConnectCommands();
  // Alt with the arrow and page keys walk the tree from inside widget, unless it has
  // actions of its own for these keys (the table walks its rows).
  void AddFrameKeys(QWidget* widget);
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  // The search bar (Ctrl+F): its text is sought in OZ, short and long texts from the current
  // node on, forward with Enter and F3, backward with Shift+F3; Escape closes it.
  void CreateFindBar();
  void ShowFindBar();
  void FindStep(bool forward);
  // The bid total in the status bar, after every edit and load.
  void UpdateTotals();
  void PlaceWindow();
  CommandTarget* ActiveView() const;
  void OpenHelp();
  void RunInternet();
  void RunInternetOptions();
  void FocusOtherPane();
  // The tree's current node changed: the edits of the view shown are written, and the view
  // for its kind shows the object.
  void ShowItem(GaebObject* object, presentation::ItemKind kind);

  Application& app_;
  document::BidDocument& doc_;
  UndoStack& undo_;
  QSplitter* splitter_ = nullptr;
  LvTreeView* tree_ = nullptr;
  QStackedWidget* details_ = nullptr;
  std::map<QString, DetailView*> views_;  // by key; keys without a view of their own share ""
  DetailView* detail_ = nullptr;
  QString detailKey_;
  GaebObject* current_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* totals_ = nullptr;
  QToolBar* findBar_ = nullptr;
  QLineEdit* findText_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  QLabel* lockNote_ = nullptr;
  QList<QAction*> recentActions_;
  std::map<Command, QAction*> actions_;
  bool tableMode_ = true;
  bool stateSaved_ = false;
  bool detailWasActive_ = false;
  std::unique_ptr<ReportPrinter> printer_;
};

}  // namespace kalvora::ui
