#include "shell/options/SampleEdit.h"

#include "mapsets/options/QtColor.h"

namespace quorvan {

TSampleEdit::TSampleEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  FFont.font = font();
  ShowSample();
}

void TSampleEdit::SetSampleFont(const TFont& font) {
  FFont = font;
  ShowSample();
}

void TSampleEdit::SetBackground(TColor color) {
  FBackground = color;
  ShowSample();
}

void TSampleEdit::ShowSample() {
  QFont shown = FFont.font;
  // Large title fonts would not fit the page: the sample shows the face at a readable size.
  if (shown.pointSizeF() > 24) shown.setPointSizeF(24);
  if (shown.pixelSize() > 32) shown.setPixelSize(32);
  setFont(shown);
  QPalette p = palette();
  p.setColor(QPalette::Text, ToQColor(FFont.color));
  p.setColor(QPalette::Base, ToQColor(FBackground));
  setPalette(p);
}

}  // namespace quorvan
