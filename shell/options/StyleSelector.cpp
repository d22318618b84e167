#include "shell/options/StyleSelector.h"

#include <QPainter>
#include <QPixmap>

#include "platform/charts/Chart2DRenderer.h"

namespace quorvan {
namespace {

const char* const kSymbolNames[] = {"None",   "Dot",           "Box",             "Triangle", "Diamond", "Star",
                                    "Vertical Line", "Horizontal Line", "Cross", "Circle",   "Square"};
const char* const kPatternNames[] = {"None",       "Solid",        "Shade 1",    "Shade 2",        "Shade 3",
                                     "Shade 4",    "Shade 5",      "Shade 6",    "Shade 7",        "Horizontal",
                                     "Vertical",   "Cross",        "Diagonal Up", "Diagonal Down", "Diagonal Cross",
                                     "Diagonal Cross 2", "Diagonal Cross 3"};

constexpr QSize kPictureSize(40, 16);

}  // namespace

TStyleSelector::TStyleSelector(TKind kind, QWidget* parent) : QComboBox(parent), FKind(kind) {
  setIconSize(kPictureSize);
  FillStyles();
  connect(this, &QComboBox::currentIndexChanged, this, [this] { FLastSelected = Style(); });
}

void TStyleSelector::FillStyles() {
  clear();
  FLastSelected = -1;
  const bool symbols = FKind == TKind::Symbol;
  const int count = symbols ? int(std::size(kSymbolNames)) : int(std::size(kPatternNames));
  for (int value = 1; value <= count; ++value)
    addItem(QIcon(StylePicture(value, kPictureSize)),
            QString::fromLatin1(symbols ? kSymbolNames[value - 1] : kPatternNames[value - 1]), value);
}

void TStyleSelector::SelectStyle(int value) {
  if (value == FLastSelected) return;
  const int index = findData(value);
  if (index < 0) return;
  setCurrentIndex(index);
  FLastSelected = value;
}

int TStyleSelector::Style() const { return currentIndex() < 0 ? 0 : currentData().toInt(); }

QPixmap TStyleSelector::StylePicture(int value, const QSize& size) const {
  QPixmap picture(size);
  picture.fill(palette().color(QPalette::Base));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, FKind == TKind::Symbol);
  const QColor ink = palette().color(QPalette::Text);
  if (FKind == TKind::Symbol) {
    painter.setPen(QPen(ink, 1));
    painter.setBrush(ink);
    charts::DrawSymbol(painter, QPointF(size.width() / 2.0, size.height() / 2.0), value, size.height() - 6);
  } else {
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QBrush(ink, charts::FillPatternStyle(value)));
    painter.drawRect(QRect(QPoint(2, 2), size - QSize(5, 5)));
  }
  return picture;
}

}  // namespace quorvan
