// SPDX-License-Identifier: GPL-3.0-or-later
// "Seitenansicht": the print preview window. It holds the pages of the report in a
// QPrintPreviewWidget under a tool bar (fit, zoom, orientation, pages, page set-up, print) and
// lays the pages out again shortly after the document changed: edits in quick succession give
// one new layout.
#pragma once

#include <QDialog>
#include <QTimer>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

namespace kalvora::ui {

class PreviewDialog : public QDialog {
  Q_OBJECT
 public:
  // How long after the last change the pages are laid out again, in milliseconds.
  static constexpr int kRefreshDelay = 300;

  PreviewDialog(QPrinter& printer, QWidget* parent);

  QPrintPreviewWidget* Pages() const { return pages_; }
  // Lays the pages out again once no further change came for kRefreshDelay.
  void RefreshSoon();
  // Lays the pages out again now.
  void Refresh();
  // True while a refresh waits.
  bool RefreshPending() const { return refresh_.isActive(); }

 signals:
  // The pages are wanted for printer (the preview's own, or another page layout of it).
  void PaintRequested(QPrinter* printer);
  // The tool bar's print and page set-up buttons; the owner runs the dialogs.
  void PrintRequested();
  void PageSetupRequested();

 private:
  // The page number and count, the zoom, the checked fit and orientation, after every change
  // of the pages.
  void ShowState();

  QPrintPreviewWidget* pages_ = nullptr;
  QSpinBox* page_ = nullptr;
  QLabel* zoom_ = nullptr;
  QAction* portrait_ = nullptr;
  QAction* landscape_ = nullptr;
  QAction* fitWidth_ = nullptr;
  QAction* fitPage_ = nullptr;
  QTimer refresh_;
};

}  // namespace kalvora::ui
