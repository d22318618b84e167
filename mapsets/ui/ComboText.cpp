#include "mapsets/ui/ComboText.h"

#include <QComboBox>

#include "mapsets/io/TextHelpers.h"

namespace quorvan {

int IndexOfTextInCombo(const QComboBox& combo, const QString& text) {
  QStringList items;
  items.reserve(combo.count());
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return IndexOfTextInStrings(items, text);
}

}  // namespace quorvan
