// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "ui/Commands.h"

namespace kalvora::ui {

namespace {

// Draws the program's small pictures with QPainter at run time. TreeImage numbers the tree
// pictures in pairs, plain and selected, and TreeIcon joins a pair into one icon; CommandIcon has
// Tool draw a command's picture and offers it as the fallback to the desktop theme's. The shared
// helpers leave their pen set, so a caller that goes on drawing has to set its own again. QPixmap
// needs a running QGuiApplication, so none of the pictures may be asked for earlier.
constexpr int kW = 16;
constexpr int kH = 15;

QPixmap Blank(int w = kW, int h = kH) {
  QPixmap p(w, h);
  // A new pixmap has undefined contents, hence the transparent fill before anything is painted.
  p.fill(Qt::transparent);
  return p;
}

const QColor kInk(40, 40, 40);
const QColor kPaper(252, 252, 246);
const QColor kBlue(38, 96, 170);
const QColor kSelected(255, 204, 64);

// Paints a page with its top right corner cut off by 3 pixels: for the rectangle at 3.5, 0.5 sized
// 9 by 13 the cut runs from (9.5, 0.5) to (12.5, 3.5). Coordinates ending in .5 put a one-pixel
// pen on the middle of a pixel, which keeps the edges sharp.
void Sheet(QPainter& g, QRectF r, const QColor& fill) {
  g.setPen(QPen(kInk, 1));
  g.setBrush(fill);
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  g.drawPath(path);
}

void Lines(QPainter& g, QRectF r, int count, const QColor& c) {
  g.setPen(QPen(c, 1));
  for (int i = 0; i < count; ++i) {
    qreal y = r.top() + 3 + i * 2;
    // Lines below this limit are dropped, so count is an upper bound. On an open book page, top
    // 2.5 and bottom 12.5, four lines fall on 5.5, 7.5, 9.5 and 11.5; a fifth at 13.5 would be
    // left out.
    if (y > r.bottom() - 1) break;
    g.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  }
}

void Book(QPainter& g, bool open) {
  g.setPen(QPen(kInk, 1));
  if (!open) {
    g.setBrush(kBlue);
    g.drawRect(QRectF(2.5, 1.5, 11, 12));
    g.setBrush(kPaper);
    g.drawRect(QRectF(4.5, 3.5, 7, 3));
  } else {
    g.setBrush(kPaper);
    g.drawRect(QRectF(0.5, 2.5, 7, 10));
    g.drawRect(QRectF(7.5, 2.5, 7, 10));
    Lines(g, QRectF(0.5, 2.5, 7, 10), 4, kBlue);
    Lines(g, QRectF(7.5, 2.5, 7, 10), 4, kBlue);
  }
}

void Folder(QPainter& g, bool open) {
  g.setPen(QPen(kInk, 1));
  g.setBrush(QColor(230, 190, 90));
  g.drawRect(QRectF(1.5, 3.5, 12, 9));
  g.drawRect(QRectF(1.5, 2.5, 5, 1));
  if (open) {
    g.setBrush(QColor(250, 220, 130));
    // The flap is painted over the folder's front, its lower edge shifted two pixels left, which
    // makes it look tilted open.
    QPolygonF flap{QPointF(3.5, 6.5), QPointF(15.5, 6.5), QPointF(13.5, 12.5), QPointF(1.5, 12.5)};
    g.drawPolygon(flap);
  }
}

void Badge(QPainter& g, const QString& text, const QColor& color) {
  QFont f;
  // Set in pixels, not points, so the letter fits its box whatever the screen's resolution
  // setting.
  f.setPixelSize(9);
  f.setBold(true);
  g.setFont(f);
  g.setPen(color);
  g.drawText(QRectF(2, 3, 11, 11), Qt::AlignCenter, text);
}

// An odd index is the selected form of the even one before it, and index / 2 picks the picture: 7
// gives picture 3, the percent sheet, on highlighted paper. Book and folder show selection by
// opening instead of by colour.
QPixmap Draw(int index) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, false);
  const bool selected = index % 2 == 1;
  const QColor paper = selected ? kSelected.lighter(130) : kPaper;
  switch (index / 2) {
    case 0: Book(g, selected); break;
    case 1: Folder(g, selected); break;
    case 2:
      Sheet(g, QRectF(3.5, 0.5, 9, 13), paper);
      Lines(g, QRectF(3.5, 0.5, 9, 13), 5, kBlue);
      break;
    case 3:
      Sheet(g, QRectF(3.5, 0.5, 9, 13), paper);
      Badge(g, "%", QColor(170, 40, 40));
      break;
    case 4:
      g.setPen(QPen(kInk, 1));
      g.setBrush(selected ? kSelected : QColor(255, 240, 150));
      g.drawRect(QRectF(2.5, 1.5, 11, 11));
      Badge(g, "i", kBlue);
      break;
    case 5:
      Sheet(g, QRectF(3.5, 0.5, 9, 13), paper);
      Badge(g, "A", QColor(30, 120, 60));
      break;
    case 6:
      Sheet(g, QRectF(3.5, 0.5, 9, 13), paper);
      Lines(g, QRectF(3.5, 0.5, 9, 13), 5, QColor(120, 120, 120));
      break;
    default:
      Sheet(g, QRectF(5.5, 3.5, 8, 10), paper);
      Lines(g, QRectF(5.5, 3.5, 8, 10), 3, kBlue);
      // Lines has left the pen blue, so it is set back to ink for the hook beside the sheet.
      g.setPen(QPen(kInk, 1));
      g.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 8.5));
      g.drawLine(QPointF(2.5, 8.5), QPointF(5.5, 8.5));
      break;
  }
  return p;
}

// The up arrow is the down arrow mirrored in the 15-pixel height, y becoming 15 - y: the tip moves
// from 11 to 4 and the bar from 12..14 to 1..3. The bar lies beyond the tip and the dot behind the
// base, so neither covers the triangle. Tool uses the bar for groups and the dot for empty prices.
QPixmap Arrow(bool down, bool bar, bool dot) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(Qt::NoPen);
  g.setBrush(kBlue);
  QPolygonF tri = down ? QPolygonF{QPointF(3, 5), QPointF(13, 5), QPointF(8, 11)}
                       : QPolygonF{QPointF(3, 10), QPointF(13, 10), QPointF(8, 4)};
  g.drawPolygon(tri);
  g.setBrush(kInk);
  if (bar) g.drawRect(down ? QRectF(3, 12, 10, 2) : QRectF(3, 1, 10, 2));
  if (dot) {
    g.setBrush(QColor(200, 60, 40));
    g.drawEllipse(down ? QRectF(5.5, 0.5, 5, 4) : QRectF(5.5, 10.5, 5, 4));
  }
  return p;
}

QPixmap Tool(Command id) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(QPen(kInk, 1));
  switch (id) {
    case Command::kNew: Sheet(g, QRectF(3.5, 0.5, 9, 13), kPaper); break;
    case Command::kOpen: Folder(g, true); break;
    case Command::kSave:
      g.setBrush(kBlue);
      g.drawRect(QRectF(1.5, 1.5, 12, 12));
      g.setBrush(kPaper);
      g.drawRect(QRectF(4.5, 1.5, 6, 4));
      g.drawRect(QRectF(3.5, 8.5, 8, 5));
      break;
    case Command::kCut:
      g.setBrush(Qt::NoBrush);
      g.drawEllipse(QRectF(1.5, 9.5, 4, 4));
      g.drawEllipse(QRectF(9.5, 9.5, 4, 4));
      g.drawLine(QPointF(4.5, 9.5), QPointF(10.5, 1.5));
      g.drawLine(QPointF(10.5, 9.5), QPointF(4.5, 1.5));
      break;
    case Command::kCopy:
      Sheet(g, QRectF(1.5, 0.5, 8, 10), kPaper);
      Sheet(g, QRectF(6.5, 4.5, 8, 10), kPaper);
      break;
    case Command::kPaste:
      g.setBrush(QColor(180, 130, 70));
      g.drawRect(QRectF(1.5, 2.5, 10, 12));
      g.setBrush(kInk);
      g.drawRect(QRectF(4.5, 1.5, 4, 2));
      Sheet(g, QRectF(6.5, 5.5, 8, 9), kPaper);
      break;
    case Command::kPrintLv:
      g.setBrush(kPaper);
      g.drawRect(QRectF(4.5, 0.5, 7, 5));
      g.setBrush(QColor(170, 170, 170));
      g.drawRect(QRectF(1.5, 5.5, 13, 6));
      g.setBrush(kPaper);
      g.drawRect(QRectF(4.5, 9.5, 7, 5));
      break;
    case Command::kInternet:
      g.setBrush(QColor(120, 180, 230));
      g.drawEllipse(QRectF(1.5, 0.5, 13, 13));
      g.setBrush(Qt::NoBrush);
      g.drawEllipse(QRectF(5, 0.5, 6, 13));
      g.drawLine(QPointF(1.5, 7), QPointF(14.5, 7));
      break;
    case Command::kNextPosition: return Arrow(true, false, false);
    case Command::kPreviousPosition: return Arrow(false, false, false);
    case Command::kNextGroup: return Arrow(true, true, false);
    case Command::kPreviousGroup: return Arrow(false, true, false);
    case Command::kNextEmptyPriceMenu: return Arrow(true, false, true);
    case Command::kPreviousEmptyPriceMenu: return Arrow(false, false, true);
    case Command::kAbout:
    case Command::kContextHelp: {
      // Both commands share the question mark; context help adds a pointer at the left and starts
      // the mark's box at 6 instead of 0 to make room.
      if (id == Command::kContextHelp) {
        g.setBrush(kInk);
        g.drawPolygon(QPolygonF{QPointF(1, 1), QPointF(1, 11), QPointF(4, 8), QPointF(7, 12)});
      }
      QFont f;
      f.setPixelSize(13);
      f.setBold(true);
      g.setFont(f);
      g.setPen(kBlue);
      g.drawText(id == Command::kContextHelp ? QRectF(6, 0, 10, 15) : QRectF(0, 0, 16, 15), Qt::AlignCenter, "?");
      break;
    }
    default: return QPixmap();
  }
  return p;
}

}  // namespace

// An index outside 0 to 15 falls back to 0, the closed book, so Draw works with valid pairs only.
QPixmap TreeImage(int index) { return Draw(index < 0 || index > 15 ? 0 : index); }

// image has to be the even index of a pair: 6 gives the percent sheet and 7 its highlighted form,
// which item views take for a selected row.
QIcon TreeIcon(int image) {
  QIcon icon;
  icon.addPixmap(TreeImage(image), QIcon::Normal);
  icon.addPixmap(TreeImage(image + 1), QIcon::Selected);
  return icon;
}

namespace {

// The name the desktop's icon theme knows a command's picture by; nullptr for the commands
// only the program has a picture for.
const char* ThemeName(Command command) {
  switch (command) {
    case Command::kNew: return "document-new";
    case Command::kOpen: return "document-open";
    case Command::kSave: return "document-save";
    case Command::kCut: return "edit-cut";
    case Command::kCopy: return "edit-copy";
    case Command::kPaste: return "edit-paste";
    case Command::kPrint: return "document-print";
    case Command::kAbout: return "help-about";
    case Command::kContextHelp: return "help-contextual";
    default: return nullptr;
  }
}

}  // namespace

QIcon CommandIcon(Command command) {
  QPixmap p = Tool(command);
  if (p.isNull()) return QIcon();
  // The desktop's theme first, so that the tool bar looks like the other programs'; the
  // program's own drawing where the theme has none (or there is no theme).
  const char* name = ThemeName(command);
  return name ? QIcon::fromTheme(name, QIcon(p)) : QIcon(p);
}

// The building scales with the picture. At 64 by 64 the wall is 35.84 wide and stands on y =
// 46.08, its top is 16.13 higher and the ridge twice that; the roof's overhang stays at 10 pixels
// on either side.
QPixmap Logo(int width, int height) {
  QPixmap p(width, height);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(38, 96, 170));
  sky.setColorAt(1, QColor(120, 180, 230));
  g.fillRect(p.rect(), sky);
  // A roof over a wall of bricks: what the program is about, a building and its bill.
  const qreal cx = width / 2.0, base = height * 0.72, w = width * 0.56;
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(200, 70, 50));
  g.drawPolygon(QPolygonF{QPointF(cx - w / 2 - 10, base - w * 0.45), QPointF(cx, base - w * 0.9),
                          QPointF(cx + w / 2 + 10, base - w * 0.45)});
  g.setBrush(QColor(245, 235, 215));
  g.drawRect(QRectF(cx - w / 2, base - w * 0.45, w, w * 0.45));
  g.setPen(QPen(QColor(180, 150, 120), 1));
  const qreal row = w * 0.45 / 5;
  for (int r = 0; r < 5; ++r) {
    qreal y = base - w * 0.45 + r * row;
    g.drawLine(QPointF(cx - w / 2, y), QPointF(cx + w / 2, y));
    // A brick is two row heights long; odd rows start their upright joints half a brick earlier,
    // so joints of neighbouring rows do not line up.
    for (qreal x = cx - w / 2 + (r % 2 ? row : row * 2); x < cx + w / 2; x += row * 2)
      g.drawLine(QPointF(x, y), QPointF(x, y + row));
  }
  QFont f;
  // Below a height of 96 the name keeps its minimum of 12 pixels: at 64, height / 8 would give 8.
  f.setPixelSize(qMax(12, height / 8));
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRectF(0, base + 4, width, height - base - 4), Qt::AlignHCenter | Qt::AlignTop, "Kalvora");
  return p;
}

// The installed icon of the desktop entry where the theme finds it, else the drawn logo.
QIcon ApplicationIcon() { return QIcon::fromTheme("io.github.kalvora.kalvora", QIcon(Logo(64, 64))); }

}  // namespace kalvora::ui
