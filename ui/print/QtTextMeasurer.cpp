// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QString>

#include "toolbox/Charset.h"

namespace kalvora::ui {

// Builds the report's font and measures it for the layout. ReplayPage draws with this same font,
// so a setting changed here alters measured widths and drawn text together.
QFont ReportFont(int fontHeight) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(fontHeight);
  font.setWeight(QFont::Normal);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

namespace {

QFontMetricsF Metrics(int fontHeight, QPaintDevice* device) {
  return device ? QFontMetricsF(ReportFont(fontHeight), device) : QFontMetricsF(ReportFont(fontHeight));
}

}  // namespace

print::AdvanceTable QtTextMeasurer::Advances(int fontHeight) {
  const QFontMetricsF metrics = Metrics(fontHeight, device_);
  print::AdvanceTable table{};
  // Codes below 0x20 are not measured and keep the zero from the table's initialisation.
  for (int c = 0x20; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    // The code is a Windows-1252 byte and must be converted before measuring: 0x80 is measured as
    // the euro sign.
    const QString text = QString::fromStdString(Cp1252ToUtf8(std::string_view(&byte, 1)));
    table[static_cast<std::size_t>(c)] = text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text);
  }
  return table;
}

double QtTextMeasurer::LineHeight(int fontHeight) { return Metrics(fontHeight, device_).height(); }

}  // namespace kalvora::ui
