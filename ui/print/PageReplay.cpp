// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/PageReplay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include "ui/QtText.h"
#include "ui/print/QtTextMeasurer.h"

namespace kalvora::ui {

// Replays a page's recorded lines and texts through a QPainter. This overload finds the page by
// its number and draws nothing when that is out of range; the other does the drawing.
void ReplayPage(const print::PrintLayout& layout, int number, QPainter& painter, const QRect& target) {
  if (number < 1 || number > layout.PageCount()) return;
  ReplayPage(layout, layout.Page(number), painter, target);
}

void ReplayPage(const print::PrintLayout& layout, const print::PrintPage& page, QPainter& painter,
                const QRect& target) {
  painter.save();
  painter.setViewport(target);
  // Window and viewport scale x and y separately; the coordinates, font size and pen width below
  // are all in logical units.
  painter.setWindow(0, 0, print::kPageWidth, layout.PageHeight());
  painter.setFont(ReportFont(layout.FontHeight()));
  painter.setPen(QPen(Qt::black, 3, Qt::SolidLine));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Texts are placed by their top; Qt draws them on their baseline.
  const double ascent = QFontMetricsF(painter.font(), painter.device()).ascent();
  // With an ascent of 30, a text recorded at y 100 gets its baseline at 130.
  for (const print::PrintCommand& c : layout.Commands(page)) {
    if (c.kind == print::PrintCommand::kLine)
      painter.drawLine(QPointF(c.x, c.y), QPointF(c.x2, c.y));
    else
      painter.drawText(QPointF(c.x, c.y + ascent), ToQ(layout.TextOf(page, c)));
  }
  painter.restore();
}

}  // namespace kalvora::ui
