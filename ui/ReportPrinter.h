// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the LV: the print options, the platform's print dialog, the
// preview window and the PDF export. Printer and preview replay one layout of the report;
// the open preview lays the report out again once the changes of the document pause.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

#include "document/BidDocument.h"
#include "print/PrintLayout.h"
#include "ui/PreviewDialog.h"

class QPrinter;
class QWidget;

namespace kalvora::ui {

class QtTextMeasurer;

class ReportPrinter : public QObject, public document::DocumentObserver {
  Q_OBJECT
 public:
  ReportPrinter(document::BidDocument& doc, document::DocumentHost& host, QWidget* parent);
  ~ReportPrinter() override;

  // "Drucken...": the print options, then printing or the preview.
  void PrintWithOptions();
  // The platform's print dialog, then the pages it asks for; false when nothing was printed
  // (no LV, the dialog cancelled).
  bool Print();
  // The pages the printer asks for, laid out for its page.
  void PrintTo(QPrinter& printer);
  // The preview window (raised when it is open already).
  void Preview();
  // The page set-up of the printer that printing and preview use; true when it was accepted.
  bool PageSetup();
  // "Als PDF exportieren ...": a file name, then the whole report as PDF.
  void ExportPdf();

  QPrinter& Printer() { return *printer_; }
  PreviewDialog* PreviewWindow() const { return preview_; }
  // The layout the preview shows (null before it was laid out).
  const print::PrintLayout* Layout() const { return layout_.get(); }

  void OnDocumentAboutToReset() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;

 private:
  // The options to print with: the stored choice, today when no date was chosen.
  print::PrintOptions Options();
  // Lays the report out for the printer's page; false (the user told) without an LV.
  bool LayOut(QPrinter& printer);
  void PaintPages(QPrinter& printer, int from, int to);
  void NothingToPrint();

  document::BidDocument& doc_;
  document::DocumentHost& host_;
  QWidget* parent_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QtTextMeasurer> measurer_;
  std::unique_ptr<print::PrintLayout> layout_;
  QSize laidOutFor_;
  bool stale_ = true;
  QPointer<PreviewDialog> preview_;
};

}  // namespace kalvora::ui
