#include "shell/options/ColorPanel.h"

#include "mapsets/options/QtColor.h"

namespace quorvan {

TColorPanel::TColorPanel(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(false);
  SetColor(FColor);
}

void TColorPanel::SetColor(TColor color) {
  FColor = color;
  const QColor fill = ToQColor(color);
  // The caption stays readable on any colour.
  const QColor ink = fill.lightnessF() < 0.5 ? Qt::white : Qt::black;
  setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid gray; padding: 4px; }")
                    .arg(fill.name(), ink.name()));
}

}  // namespace quorvan
