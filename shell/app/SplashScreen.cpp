/*
 * Paints the splash art, the program icon and the about box's picture in code. All three share one
 * routine that draws wobbly contour bands. The splash screen lives in the global pointer from
 * CreateSplashScreen to ReleaseSplashScreen. A second create keeps the first screen, and showing
 * or releasing does nothing when there is no screen.
 */
#include "shell/app/SplashScreen.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "mapsets/options/ProgramTitle.h"

namespace quorvan {

TSplashScreen* SplashScreen = nullptr;

namespace {

// Contour bands of a smooth hill, coloured green (low) to brown (high).
void PaintBands(QPainter& p, const QRectF& area) {
  const QColor low(60, 140, 80), mid(225, 205, 90), high(150, 90, 50);
  const int steps = 9;
  const QPointF centre(area.left() + area.width() * 0.68, area.top() + area.height() * 0.55);
  // Nine bands are drawn, largest first, each over the one before. For t below 0.5 the colour runs
  // from low to mid, and above that from mid to high; band 4 has t = 0.5 and takes mid exactly.
  for (int i = 0; i < steps; ++i) {
    const double t = double(i) / (steps - 1);
    const QColor c = t < 0.5 ? QColor::fromRgbF(low.redF() + (mid.redF() - low.redF()) * t * 2,
                                                low.greenF() + (mid.greenF() - low.greenF()) * t * 2,
                                                low.blueF() + (mid.blueF() - low.blueF()) * t * 2)
                             : QColor::fromRgbF(mid.redF() + (high.redF() - mid.redF()) * (t - 0.5) * 2,
                                                mid.greenF() + (high.greenF() - mid.greenF()) * (t - 0.5) * 2,
                                                mid.blueF() + (high.blueF() - mid.blueF()) * (t - 0.5) * 2);
    // The radii shrink linearly from 75% of the width and 80% of the height at t = 0 down to a
    // tenth of those at t = 1. The last band's x radius is therefore 0.75 × 0.1 = 7.5% of the
    // width.
    const double rx = area.width() * 0.75 * (1 - t * 0.9);
    const double ry = area.height() * 0.8 * (1 - t * 0.9);
    QPainterPath band;
    for (int k = 0; k <= 72; ++k) {
      const double a = k * 2 * M_PI / 72;
      // The wobble changes the radius by at most 10%, and its phase shifts with the band index so
      // neighbouring bands differ in shape; 72 steps of 5 degrees close the loop, because point 72
      // lands on point 0.
      const double wobble = 1 + 0.06 * std::sin(3 * a + i) + 0.04 * std::cos(5 * a - i);
      const QPointF pt(centre.x() + rx * wobble * std::cos(a), centre.y() + ry * wobble * std::sin(a));
      k == 0 ? band.moveTo(pt) : band.lineTo(pt);
    }
    p.setPen(QPen(QColor(40, 40, 40, 90), 1));
    p.setBrush(c);
    p.drawPath(band);
  }
}

QPixmap SplashArt() {
  // A new pixmap's content is undefined until painted; the fillRect below covers all of it.
  QPixmap pixmap(480, 280);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(pixmap.rect(), QColor(40, 110, 70));
  p.setClipRect(pixmap.rect());
  PaintBands(p, pixmap.rect());
  // The shade fades from nearly opaque at the left edge to clear at 60% of the width, which
  // darkens the side where the text goes.
  QLinearGradient shade(0, 0, pixmap.width() * 0.6, 0);
  shade.setColorAt(0, QColor(20, 30, 40, 230));
  shade.setColorAt(1, QColor(20, 30, 40, 0));
  p.fillRect(pixmap.rect(), shade);
  QFont title = p.font();
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(28, 70, 420, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvan Studio"));
  QFont sub = p.font();
  sub.setPixelSize(16);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRect(30, 126, 420, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Map analysis over grids"));
  QFont small = p.font();
  small.setPixelSize(12);
  p.setFont(small);
  p.setPen(QColor(230, 230, 230));
  p.drawText(QRect(30, 240, 420, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Version ") + QCoreApplication::applicationVersion());
  p.setPen(QPen(QColor(20, 30, 40), 2));
  p.setBrush(Qt::NoBrush);
  // The one-pixel inset keeps the whole of the 2-pixel border inside the pixmap.
  p.drawRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1));
  return pixmap;
}

}  // namespace

TSplashScreen::TSplashScreen() : QSplashScreen(SplashArt(), Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
}

void CreateSplashScreen() {
  if (!SplashScreen) SplashScreen = new TSplashScreen;
}

void ShowSplashScreen() {
  if (!SplashScreen) return;
  SplashScreen->show();
  SplashScreen->raise();
}

void ReleaseSplashScreen() {
  if (!SplashScreen) return;
  // The global is cleared before the close, so nothing reaches the splash while deleteLater waits
  // for the event loop to free it.
  TSplashScreen* splash = SplashScreen;
  SplashScreen = nullptr;
  splash->close();
  splash->deleteLater();
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is clipped to a rounded square, and the bands are drawn over an area shifted up and
  // to the left and widened to 1.1 times the size. This puts the hill's centre at about (0.498,
  // 0.5) of the icon, near its middle.
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    // The transparent fill keeps the corners outside the rounded clip clear.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    p.setClipPath(clip);
    p.fillRect(pixmap.rect(), QColor(40, 110, 70));
    PaintBands(p, QRectF(-size * 0.25, -size * 0.05, size * 1.1, size));
    icon.addPixmap(pixmap);
  }
  return icon;
}

QString ProgramFileName() { return QCoreApplication::applicationFilePath(); }

void ShowAboutBox(QWidget* parent, const QString& caption, const QIcon& icon) {
  QDialog box(parent);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setWindowTitle(caption);
  auto* picture = new QLabel(&box);
  picture->setPixmap(icon.pixmap(64, 64));
  picture->setAlignment(Qt::AlignTop);
  auto* text = new QLabel(&box);
  text->setTextFormat(Qt::RichText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Every inserted value is HTML-escaped because the label renders rich text.
  text->setText(QStringLiteral("<p><b style=\"font-size:14pt\">Quorvan Studio</b></p>"
                               "<p>%1, version %2</p><p>Map analysis over grids: map sets of raster layers, "
                               "gridding of point and polygon data, and map-algebra scripts.</p>"
                               "<p><small>%3</small></p>")
                    .arg(ProgramTitle.toHtmlEscaped(), QCoreApplication::applicationVersion().toHtmlEscaped(),
                         ProgramFileName().toHtmlEscaped()));
  text->setWordWrap(true);
  text->setMinimumWidth(320);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(picture);
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // The box is modal; it and its child widgets are freed when the function returns.
  box.exec();
}

}  // namespace quorvan
