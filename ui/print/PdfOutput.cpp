// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/PdfOutput.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "toolbox/SafeFile.h"
#include "ui/print/PageReplay.h"
#include "ui/print/QtTextMeasurer.h"

namespace kalvora::ui {

PdfResult WritePdf(GaebTree& tree, const print::PrintOptions& options, const std::string& path,
                   document::DocumentHost* host) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(600);
    writer.setTitle(QString::fromStdString(Cp1252ToUtf8(options.title)));
    writer.setCreator(QStringLiteral("Kalvora"));
    QtTextMeasurer measurer(&writer);
    print::PrintLayout layout(measurer, options);
    if (!layout.BeginPrint(tree, writer.width(), writer.height(), host)) return PdfResult::kNoLv;
    QPainter painter;
    if (!painter.begin(&writer)) return PdfResult::kWriteFailed;
    const QRect page(0, 0, writer.width(), writer.height());
    for (int n = 1; n <= layout.PageCount(); ++n) {
      if (n > 1) writer.newPage();
      ReplayPage(layout, n, painter, page);
    }
    painter.end();
  }
  SafeFileWriter file(path);
  if (!file.Open() || !file.Write(std::string_view(buffer.data().constData(), buffer.data().size())) || !file.Commit())
    return PdfResult::kWriteFailed;
  return PdfResult::kWritten;
}

}  // namespace kalvora::ui
