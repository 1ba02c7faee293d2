// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a recorded page of the printed bid onto any Qt surface (printer, preview, PDF,
// image): the logical page is mapped onto the surface's page without keeping its aspect.
#pragma once

#include <QRect>

#include "print/PrintLayout.h"

class QPainter;

namespace kalvora::ui {

// Draws page number (from 1) of layout onto painter, its logical page stretched over
// target (device coordinates). The painter's state is restored afterwards.
void ReplayPage(const print::PrintLayout& layout, int number, QPainter& painter, const QRect& target);
// The same for a page the layout hands on while it lays out (PrintLayout::StreamPages).
void ReplayPage(const print::PrintLayout& layout, const print::PrintPage& page, QPainter& painter, const QRect& target);

}  // namespace kalvora::ui
