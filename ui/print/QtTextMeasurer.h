// SPDX-License-Identifier: GPL-3.0-or-later
// The report's font as Qt draws it: "Arial" (Liberation Sans on Linux) at a pixel size in
// logical units of the page, without kerning, ligatures and hinting, so that a text is as
// wide as its characters' advances added up, on every surface.
#pragma once

#include <QFont>

#include "print/TextMeasurer.h"

class QPaintDevice;

namespace kalvora::ui {

// The font of the report at that character height in logical units.
QFont ReportFont(int fontHeight);

class QtTextMeasurer : public print::TextMeasurer {
 public:
  // Measures as the device draws (the default surface when null).
  explicit QtTextMeasurer(QPaintDevice* device = nullptr) : device_(device) {}

  print::AdvanceTable Advances(int fontHeight) override;
  double LineHeight(int fontHeight) override;

 private:
  QPaintDevice* device_;
};

}  // namespace kalvora::ui
