/*
 * Draws the tool-bar pictures and tool cursors in code. Picture makes a transparent 20 by 20
 * antialiased pixmap and hands its painter to Draw, which picks a drawing by index and builds it
 * from small shape helpers (pages, windows, contours, arrows, printers, letters).
 * LoadToolbarImages turns indexes 0 to ToolbarImageCount - 1 into icons in that order. ToolCursor
 * reuses four of the same pictures with hot spots. An index that Draw does not list gives a blank
 * picture.
 */
#include "shell/main/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace quorvan {
namespace {

// Side of every picture in pixels; the bars, arrows and text boxes that reach the edges are
// measured against it.
constexpr int kSize = 20;
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 190);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 40);
const QColor kYellow(240, 200, 40);
const QColor kPaper(250, 250, 245);

// A sheet whose top-right corner is cut off by 4 pixels, outlined in ink on paper colour.
void Page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  QPolygonF page{{r.left(), r.top()}, {r.right() - 4, r.top()}, {r.right(), r.top() + 4},
                 {r.right(), r.bottom()}, {r.left(), r.bottom()}};
  p.drawPolygon(page);
}

// A frame with a 3-pixel blue title strip set half a pixel inside the outline.
void Window(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), kBlue);
}

// A small surface: four coloured bands.
void Bands(QPainter& p, const QRectF& r) {
  const QColor colors[] = {kGreen, kYellow, QColor(230, 130, 40), kRed};
  const double h = r.height() / 4;
  // colors[3 - i] paints from the top down red, orange, yellow, green; in the 15-pixel box each
  // band is 3.75 pixels high.
  for (int i = 0; i < 4; ++i) p.fillRect(QRectF(r.left(), r.top() + i * h, r.width(), h), colors[3 - i]);
}

void Contour(QPainter& p, const QRectF& r, bool filled, bool lines) {
  if (filled) Bands(p, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lines ? kInk : QColor(0, 0, 0, 0), 1));
  if (lines) {
    p.drawEllipse(r.center(), r.width() * 0.42, r.height() * 0.36);
    p.drawEllipse(r.center(), r.width() * 0.22, r.height() * 0.18);
  }
  // The border is drawn in ink in every case, after the pen may have been made transparent.
  p.setPen(QPen(kInk, 1));
  p.drawRect(r);
}

// A marker of where a contour sits: a bar at the top (ceiling), bottom (floor) or none.
void Level(QPainter& p, int where) {
  if (where == 0) return;
  // A positive Where puts the bar at y 1.5 (top), a negative one at y 17.5 (bottom), spanning the
  // width less 2 pixels each side.
  const double y = where > 0 ? 1.5 : kSize - 2.5;
  p.setPen(QPen(kBlue, 2));
  p.drawLine(QPointF(2, y), QPointF(kSize - 2, y));
}

void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(kInk, 2));
  p.setBrush(Qt::white);
  // The lens is centred on (8, 8), which ToolCursor uses as the hot spot of both magnifier
  // cursors.
  p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
  p.drawLine(QPointF(12, 12), QPointF(18, 18));
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(5, 8), QPointF(11, 8));
  // The horizontal stroke alone is the minus; Plus adds the vertical one.
  if (plus) p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(from, to);
  // D is the unit direction, and the max keeps the division finite when From equals To. From (10,
  // 10) to (10, 1): the length is 9, d = (0, -1) and n = (1, 0).
  const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
  const QPointF n(-d.y(), d.x());
  p.setBrush(kInk);
  // The head's tip is at To, and its base is 4 pixels back and 5 wide. For the example above, the
  // points are (10, 1), (12.5, 5) and (7.5, 5).
  p.drawPolygon(QPolygonF{to, to - 4 * d + 2.5 * n, to - 4 * d - 2.5 * n});
}

void MoveCross(QPainter& p) {
  const QPointF c(kSize / 2.0, kSize / 2.0);
  // Four arrows from the centre (10, 10) to one pixel short of each edge.
  Arrow(p, c, {c.x(), 1});
  Arrow(p, c, {c.x(), kSize - 1.0});
  Arrow(p, c, {1, c.y()});
  Arrow(p, c, {kSize - 1.0, c.y()});
}

void Rotation(QPainter& p) {
  p.setPen(QPen(kInk, 1.8));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree: the arc starts at 30 degrees and runs 280, leaving a gap
  // on the right. The arrowhead is drawn near the arc's upper end.
  p.drawArc(QRectF(3, 3, 14, 14), 30 * 16, 280 * 16);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF{{15, 2}, {18, 7}, {12.5, 7.5}});
}

void Mesh(QPainter& p) {
  p.setPen(QPen(kBlue, 1));
  for (int i = 0; i <= 4; ++i) {
    p.drawLine(QPointF(2 + i * 4, 4 + i), QPointF(2 + i * 4, 16 + i * 0.5));
    p.drawLine(QPointF(2, 4 + i * 3), QPointF(18, 8 + i * 3));
  }
}

void Printer(QPainter& p, const QString& mark) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(5, 2, 10, 7));
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(QRectF(2, 8, 16, 7));
  p.setBrush(kPaper);
  p.drawRect(QRectF(5, 13, 10, 5));
  // The mark is written in 7-pixel bold red over the paper tray (indexes 33 to 36 pass S, A, F and
  // =). An empty mark leaves the plain printer of index 2.
  if (!mark.isEmpty()) {
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kRed);
    p.drawText(QRectF(5, 12, 10, 7), Qt::AlignCenter, mark);
  }
}

void Letters(QPainter& p, const QString& text, const QColor& color) {
  QFont f = p.font();
  // Three or more characters use 8-pixel type so they fit the 20-pixel square; shorter texts use
  // 10.
  f.setPixelSize(text.size() > 2 ? 8 : 10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

void Draw(QPainter& p, int index) {
  // The shared contour frame. The .5 offsets here and below put 1-pixel outlines on pixel centres
  // under antialiasing.
  const QRectF box(2.5, 2.5, 15, 15);
  switch (index) {
    case 0:  // copy view
      Window(p, QRectF(1.5, 1.5, 11, 9));
      Window(p, QRectF(7.5, 8.5, 11, 9));
      break;
    case 1: MoveCross(p); break;
    case 2: Printer(p, QString()); break;
    case 3:  // shading manager: a legend
      for (int i = 0; i < 4; ++i) {
        // Red first, so the legend runs from red at the top to green at the bottom.
        const QColor colors[] = {kRed, QColor(230, 130, 40), kYellow, kGreen};
        p.fillRect(QRectF(3, 2.5 + i * 4, 5, 3.5), colors[i]);
        p.fillRect(QRectF(10, 4 + i * 4, 7, 1), kInk);
      }
      break;
    case 4: Contour(p, box, true, false); Level(p, 1); break;
    case 5:  // cascade
      Window(p, QRectF(1.5, 1.5, 11, 8));
      Window(p, QRectF(4.5, 5.5, 11, 8));
      Window(p, QRectF(7.5, 9.5, 11, 8));
      break;
    case 6: Magnifier(p, true); break;
    case 7: Mesh(p); break;
    case 8:  // tile vertically: side by side
      Window(p, QRectF(1.5, 2.5, 8, 15));
      Window(p, QRectF(10.5, 2.5, 8, 15));
      break;
    case 9:  // tile horizontally: one above the other
      Window(p, QRectF(1.5, 1.5, 17, 8));
      Window(p, QRectF(1.5, 10.5, 17, 8));
      break;
    case 10:  // reset view
      Rotation(p);
      Letters(p, QStringLiteral("R"), kInk);
      break;
    case 11:  // map analysis: a script page with a formula
      Page(p, QRectF(3.5, 1.5, 13, 17));
      Letters(p, QStringLiteral("fx"), kBlue);
      break;
    case 12: {  // select: an arrow pointer
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF{{5, 2}, {5, 16}, {8.5, 12.5}, {11, 18}, {13, 17}, {10.5, 11.5}, {15, 11.5}});
      break;
    }
    case 13: {  // save: a disk
      p.setPen(QPen(kInk, 1));
      p.setBrush(kBlue);
      p.drawRect(QRectF(2.5, 2.5, 15, 15));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 2.5, 9, 6));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(5.5, 11.5, 9, 6));
      break;
    }
    case 14: Letters(p, QStringLiteral("3D"), kBlue); break;
    case 15: Rotation(p); break;
    case 16:  // save picture
      p.fillRect(QRectF(2, 2, 16, 16), QColor(160, 200, 240));
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF{{2, 18}, {8, 9}, {12, 14}, {15, 11}, {18, 18}});
      p.setBrush(kYellow);
      p.drawEllipse(QPointF(14, 6), 2.5, 2.5);
      break;
    case 17: {  // open: a folder
      p.setPen(QPen(kInk, 1));
      p.setBrush(kYellow);
      p.drawPolygon(QPolygonF{{1.5, 5.5}, {7.5, 5.5}, {9.5, 7.5}, {17.5, 7.5}, {17.5, 16.5}, {1.5, 16.5}});
      p.setBrush(QColor(250, 225, 120));
      p.drawPolygon(QPolygonF{{1.5, 16.5}, {4.5, 9.5}, {19.5, 9.5}, {17.5, 16.5}});
      break;
    }
    case 18: Page(p, QRectF(4.5, 1.5, 11, 17)); break;  // new
    case 19: Letters(p, QStringLiteral("?"), kBlue); break;  // help
    case 20: Contour(p, box, false, true); Level(p, -1); break;
    case 21: Contour(p, box, true, false); Level(p, -1); break;
    case 22: {  // view layer: stacked sheets
      for (int i = 2; i >= 0; --i) {
        p.setPen(QPen(kInk, 1));
        // Drawn from I = 2 down to 0, so the green sheet at the top is painted last and overlaps
        // the others.
        p.setBrush(i == 0 ? kGreen : (i == 1 ? kYellow : kRed));
        p.drawPolygon(QPolygonF{{2.5, 8.5 + i * 3}, {10.5, 4.5 + i * 3}, {17.5, 8.5 + i * 3}, {9.5, 12.5 + i * 3}});
      }
      break;
    }
    case 23:  // export
      Page(p, QRectF(1.5, 1.5, 11, 17));
      Arrow(p, {8, 12}, {19, 12});
      break;
    case 24: Contour(p, box, false, true); break;
    case 25: Contour(p, box, true, false); break;
    case 26:  // close
      p.setPen(QPen(kRed, 2.5));
      p.drawLine(QPointF(5, 5), QPointF(15, 15));
      p.drawLine(QPointF(15, 5), QPointF(5, 15));
      break;
    case 27: Contour(p, box, false, true); Level(p, 1); break;
    case 28: Magnifier(p, false); break;
    case 29: Letters(p, QStringLiteral("|<"), kInk); break;
    case 30: Letters(p, QStringLiteral(">|"), kInk); break;
    case 31: Letters(p, QStringLiteral(">"), kInk); break;
    case 32: Letters(p, QStringLiteral("<"), kInk); break;
    case 33: Printer(p, QStringLiteral("S")); break;
    case 34: Printer(p, QStringLiteral("A")); break;
    case 35: Printer(p, QStringLiteral("F")); break;
    case 36: Printer(p, QStringLiteral("=")); break;
    case 37: {  // use cells: a block grid
      const QColor colors[] = {kGreen, kYellow, kRed, kYellow, kGreen, kYellow, kRed, kYellow, kGreen};
      // I % 3 picks the column and I / 3 the row, 5 pixels apart with a half-pixel gap: cell 4 is
      // the centre at (7.5, 7.5).
      for (int i = 0; i < 9; ++i) p.fillRect(QRectF(2.5 + (i % 3) * 5, 2.5 + (i / 3) * 5, 4.5, 4.5), colors[i]);
      break;
    }
    case 38: Letters(p, QStringLiteral("1|A"), kInk); break;  // data type: numbers or categories
    case 39:  // new layer
      // Index 39 is the stack of index 22 with a red plus added at the upper right.
      Draw(p, 22);
      p.setPen(QPen(kRed, 2));
      p.drawLine(QPointF(15, 1), QPointF(15, 8));
      p.drawLine(QPointF(11.5, 4.5), QPointF(18.5, 4.5));
      break;
    case 40: {  // topography: a profile of hills
      QPainterPath hills;
      hills.moveTo(1, 17);
      // Two cubic curves from (1, 17) through (10, 11) to (19, 17) make two humps; drawPath closes
      // the shape for the green fill.
      hills.cubicTo(5, 3, 8, 5, 10, 11);
      hills.cubicTo(12, 6, 16, 6, 19, 17);
      p.setPen(QPen(kInk, 1));
      p.setBrush(kGreen);
      p.drawPath(hills);
      break;
    }
    default: break;
  }
}

QPixmap Picture(int index) {
  QPixmap pixmap(kSize, kSize);
  // Filled transparent first, because a new QPixmap's contents are undefined and most drawings
  // leave parts of the square untouched.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, index);
  return pixmap;
}

}  // namespace

QList<QIcon> LoadToolbarImages() {
  QList<QIcon> images;
  images.reserve(ToolbarImageCount);
  for (int i = 0; i < ToolbarImageCount; ++i) images << QIcon(Picture(i));
  return images;
}

QCursor ToolCursor(int screenCursor) {
  switch (screenCursor) {
    // Cursors 1 and 2 reuse the magnifiers (6 and 28) with the hot spot at the lens centre.
    // Cursors 3 and 4 reuse the rotation (15) and the move cross (1) with the hot spot at the
    // picture's centre.
    case 1: return QCursor(Picture(6), 8, 8);
    case 2: return QCursor(Picture(28), 8, 8);
    case 3: return QCursor(Picture(15), 10, 10);
    case 4: return QCursor(Picture(1), 10, 10);
    default: return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace quorvan
