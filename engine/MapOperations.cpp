#include "engine/MapOperations.h"

#include "mapsets/model/Categories.h"

namespace quorvan {

void LoadLayer(const TGrid& layer, TVariable& value) {
  value.BorrowCells(layer.Cells(), layer.DataStamp());
  value.FNumeric = layer.Numeric();
  value.FUnits = layer.Units();
  value.FName = layer.Name();
  value.FLabels = layer.Labels();
  value.FLabelValues = layer.LabelValues();
}

QString ClassNamesText(const TVariable& map) {
  if (map.FNumeric) return QString();
  QString text;
  for (int i = 0; i < map.FLabels.size(); ++i) {
    QString name = map.FLabels[i];
    name.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += ShortestText(ValueOfLabel(CategoriesOf(map), i)) + QLatin1Char('\t') + name + QLatin1Char('\n');
  }
  return text;
}

}  // namespace quorvan
