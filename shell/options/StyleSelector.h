#pragma once
// The options dialog's symbol and pattern selectors: one item per style of the graph options
// (symbols 1..11, fill patterns 1..17), each drawn as the style's picture on the window colour
// with its name; an item's data is its option value.

#include <QComboBox>

namespace quorvan {

class TStyleSelector : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(int style READ Style WRITE SelectStyle)

 public:
  enum class TKind { Symbol, Pattern };

  TStyleSelector(TKind kind, QWidget* parent = nullptr);

  TKind Kind() const { return FKind; }
  // FillSymbolStyles, FillPatternStyles: the items, made anew.
  void FillStyles();
  // Selects the item of Value; nothing happens when Value is the one selected last. A value
  // without an item leaves the selection.
  void SelectStyle(int value);
  // The option value of the chosen item; 0 when none is chosen.
  int Style() const;

  // The picture of a style, as the items show it.
  QPixmap StylePicture(int value, const QSize& size) const;

 private:
  TKind FKind;
  int FLastSelected = -1;
};

}  // namespace quorvan
