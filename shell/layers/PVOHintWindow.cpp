/*
 * Shows a hint in a frameless tool-tip window that draws its text exactly as given. CalcHintRect
 * measures with the same flags paintEvent draws with, so the rectangle fits the drawn text.
 * ActivateHint stores the text, places the window and repaints it.
 */
#include "shell/layers/PVOHintWindow.h"

#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace quorvan {
namespace {

constexpr int kMargin = 2;

// No wrapping, no mnemonics: the text's own line breaks only.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

}  // namespace

// ToolTip with WA_ShowWithoutActivating keeps the hint from taking focus from the window beneath
// it.
TPVOHintWindow::TPVOHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("PVOHintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
}

QRect TPVOHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QRect needed = fontMetrics().boundingRect(QRect(0, 0, maxWidth, 100000), kTextFlags, text);
  // Without a wrap flag, a line can measure wider than MaxWidth, so the width is clamped. The
  // extra 2 pixels leave room for the grey border. For example, a 300-pixel line with MaxWidth 200
  // gives 200 + 4 + 2 = 206.
  return QRect(0, 0, std::min(needed.width(), maxWidth) + 2 * kMargin + 2, needed.height() + 2 * kMargin);
}

void TPVOHintWindow::ActivateHint(const QRect& rect, const QString& text) {
  FText = text;
  setGeometry(rect);
  show();
  raise();
  update();
}

void TPVOHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(rect().adjusted(kMargin, kMargin, 0, 0), kTextFlags, FText);
}

}  // namespace quorvan
