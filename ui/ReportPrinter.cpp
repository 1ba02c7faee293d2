// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReportPrinter.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "document/Pricing.h"
#include "document/Texts.h"
#include "toolbox/Text.h"
#include "ui/DetailViews.h"
#include "ui/FileDialog.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/QtDocumentHost.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"
#include "ui/VatSetting.h"
#include "ui/print/PageReplay.h"
#include "ui/print/PdfOutput.h"
#include "ui/print/QtTextMeasurer.h"

namespace kalvora::ui {

// Lays the LV out as report pages for one printer page size, keeps that layout, and replays its
// pages to the printer or into the preview window. LayOut builds the layout and records the page
// size it holds for; PaintPages draws a range from it. Changes of the document set the stale mark
// and ask an open preview to refresh, so the new layout is made when the preview paints again.
// PrintTo lays out anew on each call. The PDF export shares the options but neither the layout nor
// the printer.
ReportPrinter::ReportPrinter(document::BidDocument& doc, document::DocumentHost& host, QWidget* parent)
    : QObject(parent),
      doc_(doc),
      host_(host),
      parent_(parent),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setDocName(QStringLiteral("Kalvora"));
}

ReportPrinter::~ReportPrinter() {
  // The pointer is null once a closed preview has deleted itself. One still open goes here, while
  // the printer it was built with is alive.
  if (preview_) delete preview_.data();
}

print::PrintOptions ReportPrinter::Options() {
  print::PrintOptions options = print::ReadPrintOptions(doc_.Tree());
  // The date is filled into this copy, so a later layout without a chosen date takes the day it is
  // made on.
  if (options.date.empty()) options.date = print::TodayText();
  options.defaultVatRate = DefaultVatRate();
  return options;
}

void ReportPrinter::NothingToPrint() { host_.ShowMessage(UiString(UiTextId::kNothingToPrint), std::string_view()); }

bool ReportPrinter::LayOut(QPrinter& printer) {
  // The measurer belongs to this printer, and the layout is built on it, so the two are renewed
  // together.
  measurer_ = std::make_unique<QtTextMeasurer>(&printer);
  layout_ = std::make_unique<print::PrintLayout>(*measurer_, Options());
  if (!layout_->BeginPrint(doc_.Tree(), printer.width(), printer.height(), &host_)) {
    // Without a layout the paint handler of the preview tries again at its next request instead of
    // replaying old pages.
    layout_.reset();
    return false;
  }
  laidOutFor_ = QSize(printer.width(), printer.height());
  stale_ = false;
  return true;
}

void ReportPrinter::PaintPages(QPrinter& printer, int from, int to) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QRect page(0, 0, printer.width(), printer.height());
  for (int n = from; n <= to; ++n) {
    // The painter starts on a first page of its own, so a break comes before the later ones: pages
    // 2 to 4 need two breaks.
    if (n > from) printer.newPage();
    ReplayPage(*layout_, n, painter, page);
  }
}

void ReportPrinter::PrintWithOptions() {
  PrintOptionsDialog dialog(doc_, *printer_, parent_);
  dialog.exec();
  // The dialog hands over nothing but the chosen command; the layout reads the options from the
  // document tree again.
  if (dialog.Result() == PrintOptionsDialog::kPrint) Print();
  if (dialog.Result() == PrintOptionsDialog::kPreview) Preview();
}

bool ReportPrinter::Print() {
  if (!document::FindLV(doc_.Tree())) {
    NothingToPrint();
    return false;
  }
  QPrintDialog dialog(printer_.get(), parent_);
  dialog.setObjectName("PrintDialog");
  if (dialog.exec() != QDialog::Accepted) return false;
  PrintTo(*printer_);
  return true;
}

void ReportPrinter::PrintTo(QPrinter& printer) {
  if (!LayOut(printer)) return NothingToPrint();
  const int last = layout_->PageCount();
  // A page number of 0 means that no limit was set. With 5 pages, 0 and 0 print 1 to 5, 3 to 9
  // prints 3 to 5, and 8 to 9 prints page 5.
  const int from = printer.fromPage() > 0 ? std::min(printer.fromPage(), last) : 1;
  const int to = printer.toPage() > 0 ? std::min(printer.toPage(), last) : last;
  PaintPages(printer, from, to);
}

void ReportPrinter::Preview() {
  if (preview_) {
    preview_->raise();
    preview_->activateWindow();
    return;
  }
  if (!document::FindLV(doc_.Tree())) return NothingToPrint();
  auto* dialog = new PreviewDialog(*printer_, parent_);
  dialog->setWindowTitle(UiText(UiTextId::kPreviewTitle));
  // Closing deletes the window and thereby clears preview_, which lets the next call build a new
  // one.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->resize(900, 1000);
  // The preview asks again whenever the page changes (set-up, orientation) or the document
  // did; in between it replays the pages already laid out.
  connect(dialog, &PreviewDialog::PaintRequested, this, [this](QPrinter* printer) {
    // Turning the page swaps width and height, so the size differs and the report is laid out even
    // when nothing marked it stale.
    if ((stale_ || !layout_ || laidOutFor_ != QSize(printer->width(), printer->height())) && !LayOut(*printer)) return;
    PaintPages(*printer, 1, layout_->PageCount());
  });
  // Printed from the preview: the pages the print dialog asks for, then the preview closes.
  connect(dialog, &PreviewDialog::PrintRequested, this, [this] {
    // The print dialog runs its own event loop, so the preview is looked up again after it.
    if (Print() && preview_) preview_->accept();
  });
  connect(dialog, &PreviewDialog::PageSetupRequested, this, [this] {
    if (PageSetup() && preview_) preview_->Refresh();
  });
  preview_ = dialog;
  // A layout left by an earlier print may rest on other options, so the first paint makes its own.
  stale_ = true;
  dialog->show();
}

bool ReportPrinter::PageSetup() {
  QPageSetupDialog dialog(printer_.get(), parent_);
  dialog.setObjectName("PageSetup");
  if (dialog.exec() != QDialog::Accepted) return false;
  stale_ = true;
  return true;
}

void ReportPrinter::ExportPdf() {
  if (!document::FindLV(doc_.Tree())) return NothingToPrint();
  FileDialogRequest request;
  request.save = true;
  request.title = UiText(UiTextId::kExportPdfTitle);
  request.defaultExtension = "pdf";
  std::string name = doc_.DocumentPath();
  const std::string ext = document::kWorkingFileExtension;
  // The ending is compared without regard to case and replaced by ".pdf". A name no longer than
  // the ending, or with another one, is proposed as it is.
  if (name.size() > ext.size() && EqualsNoCase(name.substr(name.size() - ext.size()), ext))
    name.replace(name.size() - ext.size(), ext.size(), ".pdf");
  request.defaultFileName = name;
  request.filters = FilterList(UiText(UiTextId::kPdfFilter));
  request.promptOverwrite = true;
  std::string path;
  int filter = 0;
  if (!RunFileDialog(parent_, request, path, filter)) return;
  // A large LV takes seconds: the busy cursor beside the progress window of the layout.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int error = 0;
  const PdfResult result = WritePdf(doc_.Tree(), Options(), path, &host_, &error);
  // The cursor goes back before a message appears, so the message is not shown under the busy
  // cursor.
  QApplication::restoreOverrideCursor();
  // The system's reason on a line of its own, as every failed write says it.
  if (result == PdfResult::kWriteFailed) {
    std::string message = FillFormat(UiString(UiTextId::kCannotWrite), {PathForMessage(path)});
    if (error) message.append("\n").append(document::SystemReason(error));
    host_.ShowMessage(message, document::DocText(document::kTextError));
  } else if (result == PdfResult::kWritten) {
    ShowStatus(parent_, UiText(UiTextId::kPdfSaved).replace("%s", QDir::toNativeSeparators(FromCorePath(path))));
  }
}

void ReportPrinter::OnDocumentAboutToReset() {
  // The window closes first, then the layout of the old tree is dropped, both before the document
  // is replaced.
  if (preview_) preview_->close();
  layout_.reset();
  stale_ = true;
}

void ReportPrinter::OnDocumentChanged(const document::ChangeSet& changes) {
  if (changes.Empty()) return;
  stale_ = true;
  // Typing prices one after another lays the open preview out once, when the typing pauses.
  if (preview_) preview_->RefreshSoon();
}

}  // namespace kalvora::ui
