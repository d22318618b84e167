#pragma once
// A colour panel of the options dialog: a button showing its caption on its colour. A click
// asks for a new colour (the dialog's ColorSelect).

#include <QPushButton>

#include "mapsets/options/Color.h"

namespace quorvan {

class TColorPanel : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(int color READ Color WRITE SetColor)

 public:
  TColorPanel(const QString& caption, QWidget* parent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor color);

 private:
  TColor FColor = 0xFFFFFF;
};

}  // namespace quorvan
