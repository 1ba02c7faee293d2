// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/PdfOutput.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "toolbox/SafeFile.h"
#include "ui/print/PageReplay.h"
#include "ui/print/QtTextMeasurer.h"

namespace kalvora::ui {

namespace {

// What the PDF engine writes goes on into the temporary file beside the target as the pages
// are drawn: no more than a page and a buffer's worth is held in memory, whatever the size
// of the document.
class TempFileDevice : public QIODevice {
 public:
  explicit TempFileDevice(SafeFileWriter& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  ~TempFileDevice() override { Flush(); }
  bool isSequential() const override { return true; }
  // False once a write has failed.
  bool Flush() {
    if (!pending_.empty() && !file_.Write(pending_)) failed_ = true;
    pending_.clear();
    return !failed_;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    // The engine writes in small pieces; the file gets them in blocks.
    pending_.append(data, static_cast<std::size_t>(size));
    if (pending_.size() >= kBlock && !Flush()) return -1;
    return size;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  SafeFileWriter& file_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace

PdfResult WritePdf(const GaebTree& tree, const print::PrintOptions& options, const std::string& path,
                   document::DocumentHost* host, int* error) {
  SafeFileWriter file(path);
  if (error) *error = 0;
  auto failed = [&] {
    if (error) *error = file.Error();
    return PdfResult::kWriteFailed;
  };
  if (!file.Open()) return failed();
  TempFileDevice device(file);
  {
    QPdfWriter writer(&device);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(600);
    writer.setTitle(QString::fromStdString(Cp1252ToUtf8(options.title)));
    writer.setCreator(QStringLiteral("Kalvora"));
    QtTextMeasurer measurer(&writer);
    print::PrintLayout layout(measurer, options);
    QPainter painter;
    if (!painter.begin(&writer)) return failed();
    const QRect target(0, 0, writer.width(), writer.height());
    // Each page is drawn into the file as soon as the layout has finished it; the layout's
    // progress runs on through the drawing.
    layout.StreamPages([&](const print::PrintLayout& pages, const print::PrintPage& page) {
      if (page.number > 1) writer.newPage();
      ReplayPage(pages, page, painter, target);
    });
    if (!layout.BeginPrint(tree, writer.width(), writer.height(), host)) return PdfResult::kNoLv;
    painter.end();
  }
  if (!device.Flush() || !file.Commit()) return failed();
  return PdfResult::kWritten;
}

}  // namespace kalvora::ui
