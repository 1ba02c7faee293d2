// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PreviewDialog.h"

#include <QActionGroup>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kalvora::ui {

namespace {

// The desktop's icon of that name, else the one Qt ships for its own preview.
QIcon ToolIcon(const QString& name) {
  // Both sizes come from Qt's own resources, so a desktop whose icon theme lacks the name still
  // gets a picture, and QIcon picks the 24 or the 32 pixel image by the size asked for.
  const QString prefix = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
  QIcon fallback;
  fallback.addFile(prefix + name + "-24.png", QSize(24, 24));
  fallback.addFile(prefix + name + "-32.png", QSize(32, 32));
  return QIcon::fromTheme(name, fallback);
}

}  // namespace

// The preview widget keeps the address of printer, so the printer must outlive the dialog. The
// tool bar never updates its own state after a click: the slots only tell pages_ what to do, and
// ShowState reads the result back.
PreviewDialog::PreviewDialog(QPrinter& printer, QWidget* parent) : QDialog(parent) {
  setObjectName("Seitenansicht");
  setSizeGripEnabled(true);
  pages_ = new QPrintPreviewWidget(&printer, this);
  pages_->setObjectName("Pages");
  connect(pages_, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::PaintRequested);
  // Emitted after each new layout and each change of zoom, page or orientation, which keeps the
  // tool bar right even when the change did not come from one of its buttons.
  connect(pages_, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::ShowState);

  auto* bar = new QToolBar(this);
  bar->setObjectName("PreviewTools");
  // The slot hangs on triggered, not on toggled: setChecked in ShowState emits only toggled, so
  // showing the state cannot set off the action again.
  auto add = [this, bar](const QString& icon, const QString& text, auto slot) {
    QAction* a = bar->addAction(ToolIcon(icon), text);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // Zooming leaves both fits unchecked.
  auto* fit = new QActionGroup(this);
  fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  fitWidth_ = add("zoom-fit-width", QString::fromUtf8("Seitenbreite"), [this] { pages_->fitToWidth(); });
  fitPage_ = add("zoom-fit-page", QString::fromUtf8("Ganze Seite"), [this] { pages_->fitInView(); });
  for (QAction* a : {fitWidth_, fitPage_}) {
    a->setCheckable(true);
    fit->addAction(a);
  }
  zoom_ = new QLabel(bar);
  zoom_->setObjectName("Zoom");
  // Room for the widest text expected, so that the buttons beside it stay in place when "95 %"
  // becomes "110 %".
  zoom_->setMinimumWidth(zoom_->fontMetrics().horizontalAdvance("1000 %") + 8);
  zoom_->setAlignment(Qt::AlignCenter);
  bar->addWidget(zoom_);
  add("zoom-out", QString::fromUtf8("Verkleinern"), [this] { pages_->zoomOut(); });
  add("zoom-in", QString::fromUtf8("Vergrößern"), [this] { pages_->zoomIn(); });
  bar->addSeparator();
  // This group keeps the default exclusive policy: checking one orientation in ShowState unchecks
  // the other.
  auto* orientation = new QActionGroup(this);
  portrait_ = add("layout-portrait", QString::fromUtf8("Hochformat"), [this] { pages_->setPortraitOrientation(); });
  landscape_ = add("layout-landscape", QString::fromUtf8("Querformat"), [this] { pages_->setLandscapeOrientation(); });
  for (QAction* a : {portrait_, landscape_}) {
    a->setCheckable(true);
    orientation->addAction(a);
  }
  bar->addSeparator();
  add("go-first", QString::fromUtf8("Erste Seite"), [this] { pages_->setCurrentPage(1); });
  add("go-previous", QString::fromUtf8("Vorige Seite"), [this] { pages_->setCurrentPage(pages_->currentPage() - 1); });
  page_ = new QSpinBox(bar);
  page_->setObjectName("Page");
  page_->setMinimum(1);
  // The number counts once typing is finished, by Enter or by leaving the field. With tracking on,
  // typing 12 would first jump to page 1.
  page_->setKeyboardTracking(false);
  connect(page_, &QSpinBox::valueChanged, this, [this](int n) {
    if (n != pages_->currentPage()) pages_->setCurrentPage(n);
  });
  bar->addWidget(page_);
  add("go-next", QString::fromUtf8("Nächste Seite"), [this] { pages_->setCurrentPage(pages_->currentPage() + 1); });
  // Pages count from 1, so the count is also the number of the last page.
  add("go-last", QString::fromUtf8("Letzte Seite"), [this] { pages_->setCurrentPage(pages_->pageCount()); });
  bar->addSeparator();
  auto* mode = new QActionGroup(this);
  const struct {
    const char* icon;
    const char* text;
    QPrintPreviewWidget::ViewMode mode;
  } modes[] = {
      {"view-pages-single", "Einzelne Seite", QPrintPreviewWidget::SinglePageView},
      {"view-pages-facing", "Doppelseiten", QPrintPreviewWidget::FacingPagesView},
      {"view-pages-overview", "Alle Seiten", QPrintPreviewWidget::AllPagesView},
  };
  for (const auto& m : modes) {
    // The action outlives this loop and the local table, so the lambda must hold the mode by
    // value.
    const QPrintPreviewWidget::ViewMode viewMode = m.mode;
    QAction* a = add(m.icon, QString::fromUtf8(m.text), [this, viewMode] { pages_->setViewMode(viewMode); });
    a->setCheckable(true);
    // Single page is the mode QPrintPreviewWidget starts in. ShowState leaves this group alone;
    // after this only clicks move the check.
    a->setChecked(viewMode == QPrintPreviewWidget::SinglePageView);
    mode->addAction(a);
  }
  bar->addSeparator();
  add("page-setup", QString::fromUtf8("Seite einrichten..."), [this] { emit PageSetupRequested(); });
  add("printer", QString::fromUtf8("Drucken..."), [this] { emit PrintRequested(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(pages_, 1);

  // Set by hand, as ShowState first runs when the widget reports a change.
  fitPage_->setChecked(true);
  pages_->fitInView();
  refresh_.setSingleShot(true);
  refresh_.setInterval(kRefreshDelay);
  connect(&refresh_, &QTimer::timeout, this, &PreviewDialog::Refresh);
}

// Starting a running timer begins its wait anew: calls at 0 ms and 200 ms give one layout at 500
// ms. Changes that keep coming less than 300 ms apart put it off until they pause.
void PreviewDialog::RefreshSoon() { refresh_.start(); }

void PreviewDialog::Refresh() {
  // A direct call may come while a delayed one waits; without the stop the same pages would be
  // laid out twice.
  refresh_.stop();
  pages_->updatePreview();
}

void PreviewDialog::ShowState() {
  // At least 1, because the spin box starts at 1 and std::clamp needs a low bound no greater than
  // the high one: 0 pages give the range 1 to 1.
  const int count = std::max(1, pages_->pageCount());
  // When the count falls from 12 to 8, setMaximum may change the value by itself; unblocked, that
  // would turn pages in the middle of this update.
  const QSignalBlocker quiet(page_);
  // The maximum goes first: with the old limit of 5 still in force, page 9 of 12 would be cut down
  // to 5.
  page_->setMaximum(count);
  page_->setSuffix(QString(" / %1").arg(pages_->pageCount()));
  page_->setValue(std::clamp(pages_->currentPage(), 1, count));
  (pages_->orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
  // After a zoom step the widget is in neither fit mode, so both buttons end up unchecked.
  fitWidth_->setChecked(pages_->zoomMode() == QPrintPreviewWidget::FitToWidth);
  fitPage_->setChecked(pages_->zoomMode() == QPrintPreviewWidget::FitInView);
  zoom_->setText(QString("%1 %").arg(qRound(pages_->zoomFactor() * 100)));
}

}  // namespace kalvora::ui
